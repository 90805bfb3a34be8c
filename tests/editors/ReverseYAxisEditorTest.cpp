// The Reverse Y-Axis editor through its panel: the two boxes on bits 5 and 6 of the activation byte, every
// other bit (the activation mode among them) kept.
#include <gtest/gtest.h>

#include "EditorSession.h"
#include "controller/ConfigImage.h"

using editors_test::EditorSession;

namespace {

constexpr int kSlot = 2;
constexpr int kLeftBoxX = 68 + 11;
constexpr int kRightBoxX = 258 + 11;
constexpr int kBoxY = 432 + 11;

class ReverseYAxisEditor : public EditorSession {};

} // namespace

TEST_F(ReverseYAxisEditor, TheBoxesShowAndSetOnlyTheirOwnBits) {
    struct Case {
        std::uint8_t activation;
        bool clickLeft;
        bool clickRight;
        std::uint8_t committed;
    };
    const Case cases[] = {
        {0x11, false, true, 0x51},  // "Hold F1 to activate feature" stays
        {0x11, true, true, 0x71},   //
        {0x73, true, false, 0x53},  //
        {0xFF, true, true, 0x9F},   // bits 3, 4 and 7 and the mode kept
        {0x80, false, false, 0x80}, // untouched, unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.activation));
        SetSlotActivation(kSlot, c.activation);
        Open(kSlot, editors::FEATURE_REVERSE_Y_AXIS);
        EXPECT_EQ(Check(0).checked, (c.activation & 0x20) != 0);
        EXPECT_EQ(Check(1).checked, (c.activation & 0x40) != 0);
        EXPECT_EQ(Check(0).id, 100);
        EXPECT_EQ(Check(1).id, 101);
        if (c.clickLeft) {
            shell.Click(kLeftBoxX, kBoxY);
        }
        if (c.clickRight) {
            shell.Click(kRightBoxX, kBoxY);
        }
        Ok();
        EXPECT_EQ(SlotActivation(kSlot), c.committed);
        EXPECT_TRUE(configState.updatesPending);
        EXPECT_FALSE(configState.featureDataChanged);
    }
}

TEST_F(ReverseYAxisEditor, PanelWithEveryWidgetInAState) {
    SetSlotActivation(kSlot, 0x31);
    Open(kSlot, editors::FEATURE_REVERSE_Y_AXIS);
    Picture("editor-reverse-y-axis");
    Cancel();
}
