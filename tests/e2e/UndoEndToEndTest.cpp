// Undo and redo on the whole tool: every kind of edit undone step by step back to what the controller held
// and redone to the last, a write after an undo, the history across removal, and no undo while writing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PictureFiles.h"
#include "ShellHarness.h"
#include "ShellSteps.h"
#include "app/EditNotice.h"
#include "app/SlotMenu.h"
#include "app/StateMachine.h"
#include "controller/ComboSelection.h"
#include "controller/ConfigImage.h"
#include "editors/CustomImageEditor.h"
#include "editors/EditHistory.h"
#include "editors/EditorPanel.h"
#include "editors/ProfileFile.h"
#include "editors/ScreenFonts.h"

using harness::Attached;
using harness::chooseMenuItem;
using harness::KeyModifiers;
using harness::paletteCentre;
using harness::Shell;
using harness::slotCentre;

namespace {

// Item numbers of the same slot menu. kColourItem is used to find a row to hover over, the others
// are chosen directly.
constexpr int kHoldF1Item = 5;
constexpr int kColourItem = 12;
constexpr int kLoadItem = 14;
constexpr int kResetFeatureItem = 17;

// What the screen shows and a write would send, as the tests compare it.
struct Shown {
    ConfigImage config{};
    int selectedCount = 0;
    // Holds just the ids in use, so leftovers beyond selectedCount cannot make two equal states
    // differ.
    std::vector<std::uint32_t> selectedIds;
    int activeCount = 0;
    int activeBytes = 0;
    editors::CustomPictureSnapshot picture;
    bool updatesPending = false;
    bool featureDataChanged = false;
    std::vector<bool> slotDataChanged;
    // Compares every member, so an undo that restores the image but misses a change flag, the
    // selection or the picture still fails.
    bool operator==(const Shown&) const = default;
};

// Copies the global state by value, so a stored Shown stays as it was while later edits go on.
Shown shown() {
    Shown now;
    now.config = configState.controllerConfig;
    now.selectedCount = comboSelection.selectedCount;
    now.selectedIds.assign(comboSelection.selectedIds,
                           comboSelection.selectedIds + comboSelection.selectedCount);
    now.activeCount = comboSelection.activeCount;
    now.activeBytes = comboSelection.activeBytes;
    now.picture = editors::takePictureSnapshot();
    now.updatesPending = configState.updatesPending;
    now.featureDataChanged = configState.featureDataChanged;
    for (const auto& changed : configState.slotDataChanged) {
        now.slotDataChanged.push_back(changed);
    }
    return now;
}

// The key press is only queued input; the frame that follows lets the tool act on it. Callers can
// therefore check the result at once, but each call also advances a running write or a notice by
// one frame.
void undo(Shell& shell) {
    shell.Key(HGEK_Z, KeyModifiers::Ctrl);
    shell.Frame();
}
void redo(Shell& shell) {
    shell.Key(HGEK_Z, KeyModifiers::CtrlShift);
    shell.Frame();
}

// Drags from the palette onto the slot, which replaces whatever feature the slot held.
void drop(Shell& shell, editors::FeatureId feature, int slot) {
    const CellPosition from = paletteCentre(feature);
    shell.Drag(from.x, from.y, slotCentre(slot).x, slotCentre(slot).y);
}

// A failed ASSERT leaves only this helper, not the calling test, which then carries on in the
// wrong state. The first failure reported is the one to look at.
void openSlot(Shell& shell, int slot) {
    shell.Click(slotCentre(slot).x, slotCentre(slot).y);
    ASSERT_EQ(shellState.currentState, STATE_EDITING_APP);
}

void ok(Shell& shell) {
    shell.Click(405, 507);
    ASSERT_EQ(shellState.currentState, STATE_WORKING);
}

// Resting the pointer on the colour row for a frame opens the picker; no click is needed there.
// Swatches are 32 pixels apart after a 6 pixel margin, and 14 more lands inside one: swatch 5 is
// clicked at pickerX + 6 + 160 + 14 = pickerX + 180.
void pickSwatch(Shell& shell, int slot, int swatch) {
    shell.RightPress(slotCentre(slot).x, slotCentre(slot).y);
    ASSERT_TRUE(slotMenu.menuOpen);
    shell.PointerAt(slotMenu.menuX + 30, harness::menuRowTop(kColourItem) + 5);
    shell.Frame();
    ASSERT_TRUE(slotMenu.pickerOpen);
    shell.Click(slotMenu.pickerX + 6 + 32 * swatch + 14, slotMenu.pickerY + 20);
    ASSERT_FALSE(slotMenu.menuOpen);
}

// The running test's name is part of the path, so tests that use the same file name do not
// overwrite each other's files.
std::string writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = picturefiles::OutputPath(
        std::string("Undo.") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "." + name);
    picturefiles::WriteBytes(path, bytes);
    return path;
}

// Every kind of undoable edit, each leaving its own mark; the state after each is kept in order.
std::vector<Shown> editEverything(Shell& shell) {
    // The first entry is the state before any edit, so states[k] is the state after edit k, and 11
    // edits give 12 entries.
    std::vector<Shown> states = {shown()};
    const auto step = [&] { states.push_back(shown()); };

    drop(shell, editors::FEATURE_RAPID_FIRE, 0);
    step();
    // Changes inside a panel count as one edit, recorded once OK has closed it, so the state is
    // taken after ok() and not after each click.
    openSlot(shell, 0);
    shell.Click(editorState.editorChecks[0]->x + 4, editorState.editorChecks[0]->y + 4);
    ok(shell);
    step();
    chooseMenuItem(shell, 0, kHoldF1Item);
    step();
    pickSwatch(shell, 0, 5);
    step();
    drop(shell, editors::FEATURE_COMBO_SEQUENCES, 1);
    step();
    openSlot(shell, 1);
    // List rows are as high as the font, so the second row is found from its height. That row is a
    // combo only once the click on the first row has opened the game.
    const int rowHeight = static_cast<int>(editors::smallFont->GetHeight());
    shell.Click(60, 302 + 4);             // open the first game
    shell.Click(60, 302 + rowHeight + 4); // its first combo
    ok(shell);
    step();
    drop(shell, editors::FEATURE_CUSTOM_IMAGE, 2);
    step();
    openSlot(shell, 2);
    // Queued before the Load Image click, which asks for the file. The picture is red for x below
    // 100 and green for the rest of its 200 pixels.
    shell.desktop.QueueFileToOpen(
        writeFile("picture.bmp", picturefiles::MakeBmp(200, 150, 24, [](int x, int) {
                      return x < 100 ? picturefiles::kRed : picturefiles::kGreen;
                  })));
    shell.Click(344, 325); // Load Image
    ok(shell);
    step();
    // Slot 0 has had its settings, activation and icon colour changed above, so this reset has
    // something to undo. On an untouched slot the step could leave the state as it was.
    chooseMenuItem(shell, 0, kResetFeatureItem);
    step();
    ConfigImage profile = defaultConfig;
    // One changed feature code sets the loaded profile apart from the defaults, so the reset to
    // defaults that follows still changes the image.
    profile[SlotTableOffset(3) + 1] = static_cast<std::uint8_t>(FeatureCode(editors::FEATURE_AUTO_FIRE));
    const editors::ProfileBytes bytes = editors::EncodeProfile(profile);
    shell.desktop.QueueFileToOpen(writeFile("load.profile", {bytes.begin(), bytes.end()}));
    chooseMenuItem(shell, 3, kLoadItem);
    step();
    // The reset asks for confirmation, so the yes is queued before the button is clicked.
    shell.desktop.QueueAnswer(true);
    shell.Click(890, 570); // reset to defaults
    step();
    return states;
}

} // namespace

TEST(UndoEndToEnd, EveryEditUndoesBackToTheControllersImageAndRedoesToTheLast) {
    Attached attached;
    Shell& shell = attached.shell;
    const std::vector<Shown> states = editEverything(shell);
    ASSERT_EQ(states.size(), 12u);
    // Two equal neighbours would let an undo that does nothing pass the comparisons below.
    for (std::size_t k = 1; k < states.size(); ++k) {
        ASSERT_NE(states[k], states[k - 1]) << "edit " << k << " changed nothing";
    }
    EXPECT_EQ(editors::editHistory.done.size(), 11u);

    // Runs from k = 11 down to 1; each undo must give back the complete state before edit k, flags
    // included.
    for (std::size_t k = states.size() - 1; k > 0; --k) {
        undo(shell);
        SCOPED_TRACE("undone down to " + std::to_string(k - 1));
        EXPECT_EQ(shown(), states[k - 1]);
    }
    EXPECT_EQ(configState.controllerConfig, states.front().config); // the image read from the controller
    // One undo more than there are steps must change nothing and only show the notice.
    undo(shell);
    EXPECT_EQ(editNotice.text, "Nothing to undo");
    EXPECT_EQ(shown(), states.front());

    for (std::size_t k = 1; k < states.size(); ++k) {
        redo(shell);
        SCOPED_TRACE("redone up to " + std::to_string(k));
        EXPECT_EQ(shown(), states[k]);
    }
    // Ctrl+Y is the second redo key; the loop above used Ctrl+Shift+Z.
    shell.Key(HGEK_Y, KeyModifiers::Ctrl);
    shell.Frame();
    EXPECT_EQ(editNotice.text, "Nothing to redo");
}

TEST(UndoEndToEnd, TheNoticeNamesTheStepForAboutTwoSeconds) {
    Attached attached;
    Shell& shell = attached.shell;
    drop(shell, editors::FEATURE_SNIPER_MODE, 2);
    shell.PointerAt(700, 200);
    undo(shell);
    // The notice counts slots from 1, so index 2 reads as slot 3.
    EXPECT_EQ(editNotice.text, "Undone: Sniper Mode dropped on slot 3");
    shell.SavePicture("undo-notice");
    EXPECT_EQ(shell.Pixel(850, 567), 0xFF303030u); // the box beside the reset button
    redo(shell);
    EXPECT_EQ(editNotice.text, "Redone: Sniper Mode dropped on slot 3");
    // The redo restarted the notice, so a full count of frames from here is enough to run it down
    // to 0.
    shell.Frames(kEditNoticeFrames);
    EXPECT_EQ(editNotice.framesLeft, 0);
    EXPECT_NE(shell.Pixel(850, 567), 0xFF303030u);
}

TEST(UndoEndToEnd, AWriteAfterAnUndoSendsTheUndoneState) {
    Attached attached;
    Shell& shell = attached.shell;
    drop(shell, editors::FEATURE_AUTO_FIRE, 0);
    const ConfigImage withAutoFire = configState.controllerConfig;
    drop(shell, editors::FEATURE_LOW_RECOIL, 1);
    shell.Click(960, 570); // write: a full update, the slots changed
    // The click has already moved the state on from STATE_WORKING, so this waits for the write to
    // finish and does not return at once.
    ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }));
    EXPECT_FALSE(configState.updatesPending);
    EXPECT_EQ(editors::editHistory.done.size(), 2u); // kept across the write

    // The step was recorded before the write. Putting back its old flags alone would not be
    // enough: the controller now holds Low Recoil in slot 1, so the undone slot has to be marked
    // for writing again.
    undo(shell);
    EXPECT_EQ(SlotFeatureCode(1), SlotFeatureCode(withAutoFire, 1));
    EXPECT_TRUE(configState.updatesPending); // the controller holds the written state, not this one
    EXPECT_TRUE(configState.featureDataChanged);
    EXPECT_TRUE(configState.slotDataChanged[1]);
    shell.Click(960, 570);
    ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }));
    ASSERT_FALSE(shellState.fatalErrorExit);
    // Reads back the controller's flash itself, so the checks below do not rely on what the tool
    // believes it sent.
    const std::vector<std::uint8_t> flash = shell.controller().Flash(kConfigFlashOffset, kConfigSize);
    ConfigImage written{};
    std::copy(flash.begin(), flash.end(), written.begin());
    EXPECT_EQ(SlotFeatureCode(written, 0), FeatureCode(editors::FEATURE_AUTO_FIRE));
    EXPECT_EQ(SlotFeatureCode(written, 1), SlotFeatureCode(withAutoFire, 1));
    EXPECT_EQ(written, configState.controllerConfig); // sealed in memory as it went out
}

TEST(UndoEndToEnd, WithoutAWriteBetweenTheFlagsAreTheStepsOwn) {
    Attached attached;
    Shell& shell = attached.shell;
    ASSERT_FALSE(configState.featureDataChanged);
    // With no write in between, undo puts back the flags from before the step, all clear here.
    // Compare the test above, where a write makes the same undo raise them.
    drop(shell, editors::FEATURE_REVERSE_Y_AXIS, 0);
    EXPECT_TRUE(configState.featureDataChanged);
    undo(shell);
    // Back to what the controller holds: nothing to write, and a write button press would do nothing.
    EXPECT_FALSE(configState.updatesPending);
    EXPECT_FALSE(configState.featureDataChanged);
    EXPECT_FALSE(configState.slotDataChanged[0]);
}

TEST(UndoEndToEnd, TheHistoryGoesWithTheControllerAndWithAnotherArrival) {
    Attached attached;
    Shell& shell = attached.shell;
    drop(shell, editors::FEATURE_LEFT_HANDED_MODE, 0);
    ASSERT_EQ(editors::editHistory.done.size(), 1u);
    shell.Unplug();
    ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WAITING; }, 100));
    // The steps describe edits to an image that is read afresh on the next connection, so none may
    // survive the removal.
    EXPECT_TRUE(editors::editHistory.done.empty());
    shell.Plug();
    ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }, 100));
    const ConfigImage read = configState.controllerConfig;
    undo(shell);
    EXPECT_EQ(editNotice.text, "Nothing to undo");
    EXPECT_EQ(configState.controllerConfig, read);

    // Gives the history a step again; without it the check after controllerArrived() would pass on
    // an already empty list.
    drop(shell, editors::FEATURE_LEFT_HANDED_MODE, 0);
    controllerArrived(); // another controller, read in its place
    EXPECT_TRUE(editors::editHistory.done.empty());
}

TEST(UndoEndToEnd, NoUndoWhileAWriteRunsOrAPanelOrTheMenuIsOpen) {
    Attached attached;
    Shell& shell = attached.shell;
    drop(shell, editors::FEATURE_SNIPER_MODE, 0);
    // Only the slot's feature code is compared with this copy, since the write seals the image in
    // memory and other bytes may differ afterwards.
    const ConfigImage edited = configState.controllerConfig;
    shell.Click(960, 570);
    ASSERT_EQ(shellState.currentState, STATE_FLASH_WRITE_START);
    // Pressed in STATE_FLASH_WRITE_START, and the same frame moves on to STATE_FLASH_WRITE_WAIT.
    // The second undo below covers that state, so both halves of the write are tested.
    undo(shell); // the frame that starts the writer
    EXPECT_EQ(shellState.currentState, STATE_FLASH_WRITE_WAIT);
    undo(shell);
    EXPECT_EQ(SlotFeatureCode(0), SlotFeatureCode(edited, 0));
    ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }));

    openSlot(shell, 0);
    undo(shell);
    EXPECT_EQ(SlotFeatureCode(0), SlotFeatureCode(edited, 0));
    // The panel has to be closed first, so that the last check finds the menu alone blocking undo.
    shell.Key(HGEK_ESCAPE); // closes the panel as Cancel
    shell.Frame();
    ASSERT_EQ(shellState.currentState, STATE_WORKING);
    shell.RightPress(slotCentre(0).x, slotCentre(0).y);
    ASSERT_TRUE(slotMenu.menuOpen);
    undo(shell);
    EXPECT_EQ(SlotFeatureCode(0), SlotFeatureCode(edited, 0));
}

TEST(UndoEndToEnd, TheHistoryKeepsAHundredSteps) {
    Attached attached;
    Shell& shell = attached.shell;
    for (int k = 0; k < 110; ++k) {
        // The feature switches after every round of four slots: k = 0 to 3 drops Low Recoil on
        // slots 0 to 3, k = 4 to 7 Rapid Fire, and so on. From the second round on, each drop thus
        // replaces a different feature and is a real edit.
        drop(shell, (k / 4) % 2 ? editors::FEATURE_RAPID_FIRE : editors::FEATURE_LOW_RECOIL, k % 4);
    }
    // Of 110 drops the oldest ten have been discarded.
    EXPECT_EQ(editors::editHistory.done.size(), editors::kEditHistoryDepth);
    int undone = 0;
    // Ends only because each undo takes one step off the list; an undo that is ignored would keep
    // this looping.
    while (!editors::editHistory.done.empty()) {
        undo(shell);
        ++undone;
    }
    EXPECT_EQ(undone, 100);
}
