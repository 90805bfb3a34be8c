// Combo sequences on the whole tool and the simulated controller: chosen in the editor from the built-in
// library, written into the controller's flash, and found checked again after the controller comes back.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "ShellHarness.h"
#include "ShellSteps.h"
#include "app/SlotMenu.h"
#include "app/StateMachine.h"
#include "controller/ComboSelection.h"
#include "controller/ConfigImage.h"
#include "controller/FullUpdate.h"
#include "controller/ScreenPictures.h"
#include "core/ByteOrder.h"
#include "editors/EditorPanel.h"
#include "editors/ScreenFonts.h"
#include "online/ComboLibrary.h"

using harness::Attached;
using harness::Shell;
using harness::slotCentre;

namespace {

int rowTop(int shownRow) {
    return 302 + shownRow * static_cast<int>(editors::smallFont->GetHeight());
}
void clickRow(Shell& shell, int shownRow) {
    shell.Click(60, rowTop(shownRow) + 4);
}
void openComboSlot(Shell& shell) {
    shell.Click(slotCentre(0).x, slotCentre(0).y);
    ASSERT_EQ(shellState.currentState, STATE_EDITING_APP);
    ASSERT_NE(editorState.editorList, nullptr);
}

std::set<std::uint32_t> checkedIds() {
    std::set<std::uint32_t> ids;
    for (int row = 0; row < editorState.editorList->GetCount(); ++row) {
        const auto* combo = static_cast<const Combo*>(editorState.editorList->GetItemData(row));
        if (combo && (editorState.editorList->GetItemFlags(row) & kListItemChecked)) {
            ids.insert(combo->id);
        }
    }
    return ids;
}

} // namespace

TEST(ComboEndToEnd, ThreeCombosFromTwoGamesAreWrittenAndComeBackChecked) {
    Attached attached;
    Shell& shell = attached.shell;
    const CellPosition combos = harness::paletteCentre(editors::FEATURE_COMBO_SEQUENCES);
    shell.Drag(combos.x, combos.y, slotCentre(0).x, slotCentre(0).y);
    openComboSlot(shell);
    clickRow(shell, 0); // open the first game
    clickRow(shell, 1); // its first combo
    clickRow(shell, 3); // its third
    clickRow(shell, 0); // close it: the second game is the next row
    clickRow(shell, 1);
    clickRow(shell, 2); // the second game's first combo
    const std::vector<const Combo*> chosen = {
        &comboLibrary.games[0].combos[0], &comboLibrary.games[0].combos[2], &comboLibrary.games[1].combos[0]};
    EXPECT_EQ(comboSelection.activeCount, 3);
    shell.Click(400, 500); // OK
    ASSERT_EQ(shellState.currentState, STATE_WORKING);
    shell.Click(960, 570); // write
    ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }));
    ASSERT_FALSE(shellState.fatalErrorExit);

    const std::vector<std::uint8_t> block = shell.controller().Flash(kComboFlashOffset, kComboBlockSize);
    std::uint32_t address = 0x275090;
    for (int entry = 0; entry < kMaxSequences; ++entry) {
        SCOPED_TRACE("entry " + std::to_string(entry));
        const std::size_t at = entry * kComboEntrySize;
        if (entry >= 3) {
            EXPECT_EQ(core::ReadLe32(block.data(), at), 0u);
            EXPECT_EQ(core::ReadLe32(block.data(), at + 4), 0u);
            continue;
        }
        const Combo& combo = *chosen[entry];
        EXPECT_EQ(core::ReadLe32(block.data(), at), address);
        EXPECT_EQ(core::ReadLe16(block.data(), at + 4), combo.length);
        EXPECT_EQ(core::ReadLe16(block.data(), at + 6), combo.id);
        const std::size_t offset = address - kComboBlockMemoryAddress;
        EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + offset, block.begin() + offset + combo.length),
                  std::vector<std::uint8_t>(combo.sequence, combo.sequence + combo.length));
        address += combo.length;

        std::vector<std::uint8_t> names(kComboNameBlockBytes, 0xFF);
        BuildComboNamePicture(combo.game->title, combo.name, ComboNameStyle::Normal, names.data());
        BuildComboNamePicture(combo.game->title, combo.name, ComboNameStyle::Highlighted,
                              names.data() + kComboNamePictureBytes);
        EXPECT_EQ(shell.controller().Flash(ComboNamesFlashOffset(entry), kComboNameBlockBytes), names);
    }

    // The controller comes back: only ids are read from it, and the editor checks the same three rows.
    shell.Unplug();
    shell.Frames(3);
    emptySelection();
    shell.Plug();
    ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }, 200));
    ASSERT_EQ(comboSelection.selectedCount, 3);
    EXPECT_EQ(comboSelection.selectedData[0], nullptr) << "restored from the controller: ids only";
    openComboSlot(shell);
    EXPECT_EQ(checkedIds(), (std::set<std::uint32_t>{chosen[0]->id, chosen[1]->id, chosen[2]->id}));
    EXPECT_EQ(comboSelection.activeCount, 3);
    EXPECT_EQ(comboSelection.activeBytes,
              static_cast<int>(chosen[0]->length + chosen[1]->length + chosen[2]->length));
}

// A full update with a selection that only the controller's ids describe completes it from the library,
// so the controller's sequences are written again rather than emptied.
TEST(ComboEndToEnd, AFullUpdateAfterReplugCompletesTheRestoredIdsFromTheLibrary) {
    Attached attached;
    Shell& shell = attached.shell;
    const CellPosition combos = harness::paletteCentre(editors::FEATURE_COMBO_SEQUENCES);
    shell.Drag(combos.x, combos.y, slotCentre(0).x, slotCentre(0).y);
    openComboSlot(shell);
    clickRow(shell, 0);
    clickRow(shell, 2);
    shell.Click(400, 500);
    shell.Click(960, 570);
    ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }));
    const std::vector<std::uint8_t> written = shell.controller().Flash(kComboFlashOffset, kComboBlockSize);

    shell.Unplug();
    shell.Frames(3);
    shell.Plug();
    ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }, 200));
    ASSERT_EQ(comboSelection.selectedCount, 1);
    // A colour change marks the slot: the next write is a full update that rebuilds the combo block.
    shell.RightPress(slotCentre(0).x, slotCentre(0).y);
    shell.PointerAt(slotMenu.menuX + 30, harness::menuRowTop(12) + 5);
    shell.Frame();
    shell.Click(slotMenu.pickerX + 6 + 10, slotMenu.pickerY + 10);
    ASSERT_TRUE(configState.slotDataChanged[0]);
    shell.Click(960, 570);
    ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }));
    EXPECT_FALSE(harness::logged("Combo sequences kept: the selection holds combos the tool cannot look up"));
    EXPECT_EQ(comboSelection.selectedData[0], comboLibrary.games[0].combos[1].sequence);
    EXPECT_EQ(shell.controller().Flash(kComboFlashOffset, kComboBlockSize), written);
}
