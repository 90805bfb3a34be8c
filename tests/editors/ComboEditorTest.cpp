// The Combo Sequences editor on the whole tool: the list it builds from the library, both limits, the
// status line, an id in two games, the tooltips, the commit, the feature reset, and the empty library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LibrarySource.h"
#include "ShellHarness.h"
#include "ShellSteps.h"
#include "app/StateMachine.h"
#include "controller/ComboSelection.h"
#include "controller/ConfigImage.h"
#include "data/BuiltinAssets.h"
#include "editors/ComboEditor.h"
#include "editors/EditorPanel.h"
#include "editors/ScreenFonts.h"
#include "online/ComboLibrary.h"

namespace {

using combolib::SourceCombo;
using combolib::SourceGame;

constexpr int kComboSlot = 1;

// The bytes are filler. The limits depend on a combo's length, so tests tell combos apart by id,
// length and name and never by content.
SourceCombo OfLength(std::uint32_t id, std::uint32_t length, const char* name) {
    return {id, name, "", std::vector<std::uint8_t>(length, 0x5A)};
}

// Rows: 0 "Big" (16 x 500 bytes, rows 1-16), 17 "Small" (20 x 15 bytes, rows 18-37), 38 "Edge" (48, 49,
// 4024, 8047 and 8048 bytes, rows 39-43), 44 "Twins" (id 0x900 again, row 45).
std::vector<SourceGame> LimitsLibrary() {
    // A change to how many combos a game holds shifts the rows after it, so the row constants
    // below must change with it. The header of "Edge" is row 38 because 1 + 16 rows of "Big" and 1
    // + 20 rows of "Small" come before it.
    std::vector<SourceGame> games(4);
    games[0] = {"Big", "big notes", {}};
    for (std::uint32_t n = 0; n < 16; ++n) {
        games[0].combos.push_back(OfLength(0x700 + n, 500, "big"));
    }
    games[1] = {"Small", "small notes", {}};
    for (std::uint32_t n = 0; n < 20; ++n) {
        games[1].combos.push_back(OfLength(0x800 + n, 15, "small"));
    }
    games[2] = {"Edge",
                "",
                {OfLength(0x900, 48, "48"), OfLength(0x901, 49, "49"), OfLength(0x902, 4024, "4024"),
                 OfLength(0x903, 8047, "8047"), OfLength(0x904, 8048, "8048")}};
    games[3] = {"Twins", "twin notes", {OfLength(0x900, 30, "other 48")}};
    return games;
}
// These count every row, including those hidden under a collapsed game. They suit Press and
// Checked, which address items directly, but not ClickRow, which counts the rows shown on screen.
constexpr int kFirstBig = 1;
constexpr int kFirstSmall = 18;
constexpr int kEdge48 = 39;
constexpr int kEdge49 = 40;
constexpr int kEdge4024 = 41;
constexpr int kEdge8047 = 42;
constexpr int kEdge8048 = 43;
constexpr int kTwinRow = 45;

// Tests work the editor at two levels. Press goes straight to the check callback and reaches rows
// inside collapsed games, while the Click helpers send pointer input through the shell and need
// the row to be on screen.
class ComboEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shell needs some frames to reach its working state. A fatal failure in SetUp makes
        // GoogleTest skip the test body, so no test runs on a half-started tool.
        ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }, 100));
        SetSlotFeatureCode(kComboSlot, FeatureCode(FEATURE_COMBO_SEQUENCES));
        UseLibrary(LimitsLibrary());
    }

    void UseLibrary(const std::vector<SourceGame>& games) {
        // The block is a member, so the bytes handed to Load stay in place for the rest of the
        // test. Call this before Open, because the list is built from the library when the editor
        // opens.
        block = combolib::BuildLibraryBlock(games);
        comboLibrary.Load(block);
    }

    void Open() {
        ASSERT_TRUE(beginEditing(kComboSlot));
        ASSERT_TRUE(editorState.editorPanel);
    }

    // What the list does with a press on a checkable row: ask the callback, apply only a yes.
    bool Press(int row) {
        // The flags are read before the callback is asked, and the new value is worked out from
        // them, so only the checked bit differs when it is written back.
        const std::uint32_t flags = editorState.editorList->GetItemFlags(row);
        const bool checked = !(flags & kListItemChecked);
        // A refusal returns before the row is touched, so the check mark stays as it was. Tests
        // use the return value to see whether a limit stopped the press.
        if (!comboListCheck(row, checked)) {
            return false;
        }
        editorState.editorList->SetItemFlags(row,
                                             checked ? flags | kListItemChecked : flags & ~kListItemChecked);
        return true;
    }
    bool Checked(int row) { return editorState.editorList->GetItemFlags(row) & kListItemChecked; }

    // The list starts at y 302 and each row is as high as the small font. shownRow counts from the
    // top of the unscrolled list, and ClickRow adds 4 to land inside the row and not on its edge.
    int RowTop(int shownRow) { return 302 + shownRow * static_cast<int>(editors::smallFont->GetHeight()); }
    void ClickRow(int shownRow) { shell.Click(60, RowTop(shownRow) + 4); }
    void ClickOk() { shell.Click(400, 500); }

    harness::Shell shell;
    std::vector<std::uint8_t> block;
};

} // namespace

// The library has four game rows and 42 combo rows, 46 in all, of which only the four games are
// visible at first.
TEST_F(ComboEditorTest, TheListHoldsGamesCollapsedAndCombosCheckable) {
    comboSelection.selectedCount = 2;
    comboSelection.selectedIds[0] = 0x701;
    comboSelection.selectedIds[1] = 0x4242; // not in the library: not shown, and nothing else checked for it
    Open();
    ASSERT_NE(editorState.editorList, nullptr);
    EXPECT_EQ(editorState.editorList->id, kComboListId);
    EXPECT_EQ(editorState.editorList->x, 30);
    EXPECT_EQ(editorState.editorList->y, 302);
    EXPECT_EQ(editorState.editorList->width, 420);
    EXPECT_EQ(editorState.editorList->rowHeight, static_cast<int>(editors::smallFont->GetHeight()));
    EXPECT_EQ(editorState.editorList->visibleRows, 8);
    EXPECT_EQ(editorState.editorList->capacity, 1000);
    EXPECT_EQ(editorState.editorList->tooltipDelay, 60);
    EXPECT_EQ(editorState.editorList->GetCount(), 46);
    EXPECT_EQ(editorState.editorList->visibleCount, 4); // every game starts collapsed
    EXPECT_EQ(editorState.editorList->GetItemFlags(0), 0x6000000u);
    EXPECT_STREQ(editorState.editorList->GetItemText(0), "Big");
    EXPECT_EQ(editorState.editorList->GetItemFlags(kFirstBig), 0x1000001u);
    // This is id 0x701, the second combo of "Big". Its flags differ from the unchecked row above
    // it by 0x800000, the checked bit.
    EXPECT_EQ(editorState.editorList->GetItemFlags(kFirstBig + 1), 0x1800001u);
    // The row's data is the address of the combo inside comboLibrary, which is why tests put their
    // library in place before they open the editor.
    EXPECT_EQ(editorState.editorList->GetItemData(kFirstBig + 1), &comboLibrary.games[0].combos[1]);
    // The totals count only the selected ids that were found, so two stored ids give one active
    // combo of 500 bytes.
    EXPECT_EQ(comboSelection.activeCount, 1);
    EXPECT_EQ(comboSelection.activeBytes, 500);
}

TEST_F(ComboEditorTest, AnEighteenthComboIsAcceptedAndANineteenthRefusedHoweverSmall) {
    Open();
    for (int n = 0; n < 17; ++n) {
        ASSERT_TRUE(Press(kFirstSmall + n)) << n;
    }
    EXPECT_TRUE(Press(kFirstSmall + 17));
    EXPECT_EQ(comboSelection.activeCount, 18);
    // Nineteen combos of 15 bytes would be only 285 bytes, far below the byte limit, so it is the
    // count of 18 that refuses this one.
    EXPECT_FALSE(Press(kFirstSmall + 18));
    EXPECT_FALSE(Checked(kFirstSmall + 18));
    EXPECT_EQ(comboSelection.activeCount, 18);
    EXPECT_EQ(comboSelection.activeBytes, 18 * 15);
    // 18 x 15 is 270 bytes, and 270 of 8048 is 3.35 percent, shown as 3.
    EXPECT_EQ(comboStatusLine(), "18 / 18 Sequences Active (3% full)");
    // Unchecking makes room again.
    EXPECT_TRUE(Press(kFirstSmall));
    EXPECT_EQ(comboSelection.activeCount, 17);
    EXPECT_TRUE(Press(kFirstSmall + 18));
}

TEST_F(ComboEditorTest, WithEightThousandBytesFortyEightMoreFitAndFortyNineDoNot) {
    Open();
    for (int n = 0; n < 16; ++n) {
        ASSERT_TRUE(Press(kFirstBig + n));
    }
    EXPECT_EQ(comboSelection.activeBytes, 8000);
    // 8000 + 49 would be 8049, one byte over the limit of 8048. The refused press must leave the
    // total alone, or the 48-byte combo below would no longer fit.
    EXPECT_FALSE(Press(kEdge49));
    EXPECT_EQ(comboSelection.activeBytes, 8000);
    EXPECT_TRUE(Press(kEdge48));
    EXPECT_EQ(comboSelection.activeBytes, 8048);
    EXPECT_EQ(comboSelection.activeCount, 17);
    // Seventeen combos are active, so there is still room by count. The byte limit alone refuses
    // even 15 more.
    EXPECT_FALSE(Press(kFirstSmall)) << "the block is full";
}

TEST_F(ComboEditorTest, TheStatusLinesPercentageIsTruncated) {
    Open();
    // 4024 is exactly half of 8048. 8047 of 8048 is 99.98 percent and would read 100 if it were
    // rounded, so that row is the one that proves truncation.
    const struct {
        int row;
        const char* line;
    } cases[] = {
        {kEdge4024, "1 / 18 Sequences Active (50% full)"},
        {kEdge8047, "1 / 18 Sequences Active (99% full)"},
        {kEdge8048, "1 / 18 Sequences Active (100% full)"},
    };
    EXPECT_EQ(comboStatusLine(), "0 / 18 Sequences Active (0% full)");
    for (const auto& c : cases) {
        ASSERT_TRUE(Press(c.row));
        EXPECT_EQ(comboStatusLine(), c.line);
        // The second press unchecks the row, so each case starts from an empty selection. Without
        // it the next combo would go over the byte limit and be refused.
        ASSERT_TRUE(Press(c.row));
    }
}

// Rows are matched to the selection by id alone. One stored id therefore checks the 48-byte row in
// "Edge" and the 30-byte row in "Twins", and the commit writes one entry for each checked row, so
// the selection grows from one to two.
TEST_F(ComboEditorTest, AnIdInTwoGamesChecksBothRowsAndTheCommitKeepsBoth) {
    comboSelection.selectedCount = 1;
    comboSelection.selectedIds[0] = 0x900;
    Open();
    EXPECT_TRUE(Checked(kEdge48));
    EXPECT_TRUE(Checked(kTwinRow));
    EXPECT_EQ(comboSelection.activeCount, 2);
    EXPECT_EQ(comboSelection.activeBytes, 48 + 30);
    ClickOk();
    ASSERT_EQ(shellState.currentState, STATE_WORKING);
    ASSERT_EQ(comboSelection.selectedCount, 2);
    EXPECT_EQ(comboSelection.selectedIds[0], 0x900u);
    EXPECT_EQ(comboSelection.selectedIds[1], 0x900u);
    EXPECT_EQ(comboSelection.selectedLengths[0], 48u);
    EXPECT_EQ(comboSelection.selectedLengths[1], 30u);
    EXPECT_STREQ(comboSelection.selectedGameNames[0], "Edge");
    EXPECT_STREQ(comboSelection.selectedGameNames[1], "Twins");
    EXPECT_STREQ(comboSelection.selectedNames[1], "other 48");
    // Entries that share an id are kept apart by their other fields: the second one must carry the
    // data of "Twins", not that of the first match for 0x900.
    EXPECT_EQ(comboSelection.selectedData[1], comboLibrary.games[3].combos[0].sequence);
}

TEST_F(ComboEditorTest, TheTooltipFallsBackToTheGamesNotesOnlyWithoutANote) {
    std::vector<SourceGame> games = {
        {"Notes", "game notes", {OfLength(1, 20, "own"), OfLength(2, 20, "empty"), OfLength(3, 20, "none")}}};
    games[0].combos[0].note = "own note";
    UseLibrary(games);
    // A missing note is set here by hand after loading, since OfLength gives every combo an empty
    // string. The two cases differ: an empty note stays an empty tooltip, and only a null one
    // falls back to the game's notes.
    comboLibrary.games[0].combos[2].note = nullptr;
    Open();
    EXPECT_STREQ(editorState.editorList->items[0].tooltip, "game notes");
    EXPECT_STREQ(editorState.editorList->items[1].tooltip, "own note");
    EXPECT_STREQ(editorState.editorList->items[2].tooltip, "");
    EXPECT_STREQ(editorState.editorList->items[3].tooltip, "game notes");
}

// Through the real list: open a game, check two combos by pressing their rows, OK.
TEST_F(ComboEditorTest, CommitAppendsTheCheckedRowsInListOrderAndMarksTheSlot) {
    // Cleared before the editor opens, so that the marks checked after OK come from the commit.
    configState.featureDataChanged = false;
    for (auto& changed : configState.slotDataChanged) {
        changed = false;
    }
    Open();
    ClickRow(0); // opens "Big"
    EXPECT_FALSE(editorState.editorList->GetItemFlags(0) & kListItemCollapsed);
    // Row 3 is pressed before row 2 on purpose. The commit must still give 0x701 and then 0x702,
    // the order of the list and not of the presses. With "Big" open at the top, shown rows and
    // library rows are the same here.
    ClickRow(3);
    ClickRow(2);
    EXPECT_TRUE(Checked(2));
    EXPECT_TRUE(Checked(3));
    ClickOk();
    ASSERT_EQ(shellState.currentState, STATE_WORKING);
    ASSERT_EQ(comboSelection.selectedCount, 2);
    EXPECT_EQ(comboSelection.selectedIds[0], 0x701u);
    EXPECT_EQ(comboSelection.selectedIds[1], 0x702u);
    EXPECT_EQ(comboSelection.activeCount, 2);
    EXPECT_EQ(comboSelection.activeBytes, 1000);
    EXPECT_TRUE(configState.slotDataChanged[kComboSlot]);
    EXPECT_FALSE(configState.slotDataChanged[0]);
    EXPECT_TRUE(configState.featureDataChanged);
    EXPECT_TRUE(configState.updatesPending);

    // The slot menu's feature reset empties the selection; the editor then shows nothing checked.
    harness::chooseMenuItem(shell, kComboSlot, 17);
    EXPECT_EQ(comboSelection.selectedCount, 0);
    EXPECT_EQ(comboSelection.activeCount, 0);
    EXPECT_EQ(comboSelection.activeBytes, 0);
    Open();
    for (int row = 0; row < editorState.editorList->GetCount(); ++row) {
        EXPECT_FALSE(Checked(row)) << row;
    }
    EXPECT_EQ(comboStatusLine(), "0 / 18 Sequences Active (0% full)");
}

TEST_F(ComboEditorTest, CancelKeepsTheSelection) {
    comboSelection.selectedCount = 1;
    comboSelection.selectedIds[0] = 0x700;
    Open();
    // This checks a second combo in the list only. Cancel must leave the stored ids as they were
    // before the editor opened.
    ASSERT_TRUE(Press(kFirstBig + 1));
    shell.Click(440, 500);
    ASSERT_EQ(shellState.currentState, STATE_WORKING);
    EXPECT_EQ(comboSelection.selectedCount, 1);
    EXPECT_EQ(comboSelection.selectedIds[0], 0x700u);
}

TEST_F(ComboEditorTest, AnEmptyLibraryShowsTheApologyAndOnlyCancelCloses) {
    // With the library gone the editor still opens, but it builds no list, so Press and Checked
    // cannot be used in this test.
    comboLibrary.Free();
    Open();
    EXPECT_EQ(editorState.editorList, nullptr);
    ClickOk();
    EXPECT_EQ(shellState.currentState, STATE_EDITING_APP) << "OK is shown but not enabled";
    // The pointer is moved away from the buttons, and one more frame drawn, before the picture is
    // taken.
    shell.PointerAt(700, 100);
    shell.Frame();
    shell.SavePicture("combo-editor-empty-library");
    // The apology's first line is drawn in white inside its box.
    bool white = false;
    // The search stops at the first white pixel. The mask drops the top byte, so only the colour
    // is compared.
    for (int x = 50; x < 420 && !white; ++x) {
        for (int y = 312; y < 330 && !white; ++y) {
            white = (shell.Pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
        }
    }
    EXPECT_TRUE(white);
    shell.Click(440, 500);
    EXPECT_EQ(shellState.currentState, STATE_WORKING);
}

// For a person to look at: one game open, one combo checked, a tooltip and the status line.
TEST_F(ComboEditorTest, PictureOfTheEditor) {
    comboLibrary.Load(data::ComboLibraryBlock());
    Open();
    ClickRow(0);
    ClickRow(2);
    ASSERT_TRUE(Checked(2));
    shell.PointerAt(120, RowTop(4) + 4);
    // The tooltip delay is 60 frames, so 62 with the pointer at rest are enough for it to appear.
    shell.Frames(62);
    EXPECT_TRUE(editorState.editorList->tooltipOn);
    shell.SavePicture("combo-editor");
}
