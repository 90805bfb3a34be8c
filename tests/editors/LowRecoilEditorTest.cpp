// The Low Recoil editor through its panel: rumble strengths shown ten slider units per percent, committed
// back with the remainder discarded, and stored values above 100 clamped.
#include <gtest/gtest.h>

#include "EditorSession.h"
#include "controller/ConfigImage.h"

using editors_test::EditorSession;

namespace {

// Stores rumble strengths for slot 3, opens the panel and checks both directions of the
// conversion: stored percent times ten on opening, slider value divided by ten on OK. The left
// motor is byte 0 and slider 0, the right motor byte 1 and slider 1.
constexpr int kSlot = 3;

std::uint8_t rumble(int motor) {
    return configState.controllerConfig[LowRecoilOffset(kSlot) + motor];
}
void putRumble(std::uint8_t left, std::uint8_t right) {
    configState.controllerConfig[LowRecoilOffset(kSlot)] = left;
    configState.controllerConfig[LowRecoilOffset(kSlot) + 1] = right;
}

class LowRecoilEditor : public EditorSession {};

} // namespace

TEST_F(LowRecoilEditor, StoredStrengthsOpenOnTheirSliders) {
    struct Case {
        std::uint8_t stored;
        int shown;
        std::uint8_t confirmed;
    };
    // 150 is cut to 100, shown as 1000 and confirmed as 100, so OK without any edit also rewrites
    // an oversized byte.
    const Case cases[] = {{100, 1000, 100}, {150, 1000, 100}, {255, 1000, 100}, {0, 0, 0}, {37, 370, 37}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.stored));
        // The right motor stays at 42, to show that the left value does not spill over.
        putRumble(c.stored, 42);
        Open(kSlot, editors::FEATURE_LOW_RECOIL);
        EXPECT_EQ(Slider(0).value, c.shown);
        EXPECT_EQ(Slider(1).value, 420);
        if (c.shown == 1000) {
            EXPECT_EQ(Slider(0).position, Slider(0).range);
        }
        Ok();
        EXPECT_EQ(rumble(0), c.confirmed);
        EXPECT_EQ(rumble(1), 42);
    }
}

TEST_F(LowRecoilEditor, CommitDiscardsTheRemainder) {
    Open(kSlot, editors::FEATURE_LOW_RECOIL);
    SetSlider(0, 999);
    SetSlider(1, 5);
    Ok();
    // 999 / 10 gives 99, and 5 / 10 gives 0.
    EXPECT_EQ(rumble(0), 99);
    EXPECT_EQ(rumble(1), 0);

    Open(kSlot, editors::FEATURE_LOW_RECOIL);
    DragKnob(1, 110); // 110 pixels of 220 are 499 of 1000
    Ok();
    // Reopened at 990 and left alone, the left slider commits the same 99.
    EXPECT_EQ(rumble(0), 99);
    EXPECT_EQ(rumble(1), 49);
    EXPECT_TRUE(configState.updatesPending);
    EXPECT_FALSE(configState.featureDataChanged);
}

TEST_F(LowRecoilEditor, PanelWithEveryWidgetInAState) {
    putRumble(30, 85);
    Open(kSlot, editors::FEATURE_LOW_RECOIL);
    Picture("editor-low-recoil");
    Cancel();
}
