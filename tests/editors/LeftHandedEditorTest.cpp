// The Left Handed Mode panel through the framework: the boxes open from the record and each writes its own
// byte.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "ShellHarness.h"
#include "app/MainScreen.h"
#include "app/StateMachine.h"
#include "controller/ConfigImage.h"
#include "editors/EditorPanel.h"

namespace {

// Seeds the three-byte left-handed record of slot 3, opens its panel with a click, toggles boxes
// by position and checks the bytes after OK or Cancel. The boxes do not follow the byte order: box
// 0 belongs to byte 2, box 1 to byte 0 and box 2 to byte 1. SetUp gives the slot its feature once
// the shell is working; SetRecord must come before Open, because the boxes are filled from the
// record at that point.
constexpr int kSlot = 3;
constexpr std::size_t kRecord = LeftHandedOffset(kSlot);
// A point 8 pixels inside the box's left edge; the rows below add the same to their top edges.
constexpr int kBoxX = 229 + 8;
// Top to bottom: DPad with face buttons, sticks, triggers and bumpers.
constexpr int kBoxY[3] = {314 + 8, 389 + 8, 464 + 8};

using Record = std::array<std::uint8_t, 3>; // swapSticks, swapTriggers, swapDpadButtons

class LeftHandedEditor : public ::testing::Test {
protected:
    void SetUp() override {
        shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }, 100);
        // A slot's code is 200 plus the feature's id; with it set, a click on the slot opens this
        // panel.
        SetSlotFeatureCode(kSlot, 200 + editors::FEATURE_LEFT_HANDED_MODE);
    }

    void SetRecord(const Record& record) {
        std::copy(record.begin(), record.end(), configState.controllerConfig.begin() + kRecord);
    }
    Record StoredRecord() const {
        Record record;
        std::copy_n(configState.controllerConfig.begin() + kRecord, record.size(), record.begin());
        return record;
    }

    void Open() {
        const CellPosition cell = kSlotCells[kSlot];
        shell.Click(cell.x + 27, cell.y + 27);
        ASSERT_EQ(shellState.currentState, STATE_EDITING_APP);
        ASSERT_EQ(editorState.editFeature, editors::FEATURE_LEFT_HANDED_MODE);
    }

    // Needs an open panel, because the box pointers are dereferenced.
    std::array<bool, 3> Boxes() const {
        return {editorState.editorChecks[0]->checked, editorState.editorChecks[1]->checked,
                editorState.editorChecks[2]->checked};
    }

    void Ok() {
        shell.Click(405, 507);
        ASSERT_EQ(shellState.currentState, STATE_WORKING);
    }

    harness::Shell shell;
};

} // namespace

TEST_F(LeftHandedEditor, AnyNonZeroByteOpensOnAndCommitsAsOne) {
    SetRecord({5, 0, 0xFF});
    Open();
    // Byte 2 (0xFF) ticks box 0, byte 0 (5) ticks box 1, and byte 1 (0) leaves box 2 empty.
    EXPECT_EQ(Boxes(), (std::array<bool, 3>{true, true, false}));
    EXPECT_EQ(editorState.editorChecks[0]->id, 100);
    EXPECT_EQ(editorState.editorChecks[2]->id, 102);
    // Copied while the bytes are still 5 and 0xFF. Comparing whole images then shows that OK turns
    // these two into 1 and writes nothing else.
    const ConfigImage before = configState.controllerConfig;
    Ok();
    ConfigImage expected = before;
    expected[kRecord] = 1;
    expected[kRecord + 2] = 1;
    EXPECT_EQ(configState.controllerConfig, expected);
}

TEST_F(LeftHandedEditor, EachBoxWritesItsOwnByte) {
    struct Case {
        int box;
        Record written;
    };
    const Case cases[] = {
        {0, {0, 0, 1}}, // DPad with face buttons
        {1, {1, 0, 0}}, // sticks
        {2, {0, 1, 0}}, // triggers and bumpers
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.box);
        SetRecord({0, 0, 0});
        Open();
        shell.Click(kBoxX, kBoxY[test.box]);
        Ok();
        EXPECT_EQ(StoredRecord(), test.written);

        Open(); // and off again
        shell.Click(kBoxX, kBoxY[test.box]);
        Ok();
        EXPECT_EQ(StoredRecord(), (Record{0, 0, 0}));
    }
}

TEST_F(LeftHandedEditor, CancelKeepsTheRecord) {
    // OK would turn the 7 into 1, so finding 7 afterwards shows that Cancel wrote nothing back,
    // neither the two clicked boxes nor the untouched one.
    SetRecord({0, 7, 0});
    Open();
    shell.Click(kBoxX, kBoxY[0]);
    shell.Click(kBoxX, kBoxY[2]);
    shell.Click(445, 507);
    EXPECT_EQ(shellState.currentState, STATE_WORKING);
    EXPECT_EQ(StoredRecord(), (Record{0, 7, 0}));
}
