// The Analog Sensitivity and Sniper Mode editor through its panel: the two views of the one record, the
// averaged sticks, the untouched triggers of Sniper Mode and the clamp of values above 200.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "EditorSession.h"
#include "controller/ConfigImage.h"

using editors::FeatureId;
using editors_test::EditorSession;

namespace {

constexpr int kSlot = 3;
// leftX, leftY, leftTrigger, rightX, rightY, rightTrigger.
using AxisRecord = std::array<std::uint8_t, 6>;

// Returns a copy of the slot's six bytes in the edited image, so a test sees what OK wrote there,
// not what is on a controller.
AxisRecord record() {
    AxisRecord bytes;
    std::memcpy(bytes.data(), configState.controllerConfig.data() + AxisScaleOffset(kSlot), bytes.size());
    return bytes;
}
void putRecord(const AxisRecord& bytes) {
    std::memcpy(configState.controllerConfig.data() + AxisScaleOffset(kSlot), bytes.data(), bytes.size());
}

class AxisScaleEditor : public EditorSession {
protected:
    // The order depends on the view. Sniper Mode has leftX, leftY, rightX, rightY; Analog
    // Sensitivity has left stick, left trigger, right stick, right trigger.
    std::array<int, 4> SliderValues() {
        return {Slider(0).value, Slider(1).value, Slider(2).value, Slider(3).value};
    }
};

constexpr FeatureId kBothViews[] = {editors::FEATURE_SNIPER_MODE, editors::FEATURE_ANALOG_SENSITIVITY};

} // namespace

TEST_F(AxisScaleEditor, ADefaultRecordOpensAtTheMiddleAndCommitsUnchanged) {
    for (const FeatureId feature : kBothViews) {
        SCOPED_TRACE(editors::Feature(feature).name);
        // Taken anew for each view, because the first pass has already put its feature into the
        // slot.
        const ConfigImage before = configState.controllerConfig;
        Open(kSlot, feature);
        // A byte of 0 to 200 is shown as 0 to 1000, five steps to a unit: 100 gives 500, which is
        // pixel 110 of the 220-pixel track.
        EXPECT_EQ(SliderValues(), (std::array<int, 4>{500, 500, 500, 500}));
        EXPECT_EQ(Slider(0).position, 110);
        Ok();
        EXPECT_EQ(record(), (AxisRecord{100, 100, 100, 100, 100, 100}));
        EXPECT_TRUE(configState.updatesPending);
        EXPECT_FALSE(configState.featureDataChanged);
        EXPECT_FALSE(configState.slotDataChanged[kSlot]);
        ConfigImage slotChanged = before;
        // The slot's feature code is the one byte that may differ, so it is copied from the result
        // and the rest of the image must match the earlier one.
        slotChanged[SlotTableOffset(kSlot) + 1] = configState.controllerConfig[SlotTableOffset(kSlot) + 1];
        EXPECT_EQ(configState.controllerConfig, slotChanged);
    }
}

TEST_F(AxisScaleEditor, AnalogSensitivityShowsAndWritesTheAverageOfAStick) {
    // The left stick averages (150 + 51) / 2 = 100, rounded down, and the right one (0 + 201) / 2
    // = 100, so both sliders show 500. The triggers 7 and 9 show 35 and 45. OK then writes the
    // average into both axes of a stick, even though no slider was moved.
    putRecord({150, 51, 7, 0, 201, 9});
    Open(kSlot, editors::FEATURE_ANALOG_SENSITIVITY);
    EXPECT_EQ(SliderValues(), (std::array<int, 4>{500, 35, 500, 45}));
    Ok();
    EXPECT_EQ(record(), (AxisRecord{100, 100, 7, 100, 100, 9}));
}

TEST_F(AxisScaleEditor, EachViewWritesItsSlidersIntoItsBytes) {
    struct Case {
        FeatureId feature;
        AxisRecord written;
    };
    // Slider values 123, 456, 789 and 1000 are 24, 91, 157 and 200; the triggers start at 7 and 230.
    const Case cases[] = {
        {editors::FEATURE_SNIPER_MODE, {24, 91, 7, 157, 200, 230}},
        {editors::FEATURE_ANALOG_SENSITIVITY, {24, 24, 91, 157, 157, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(editors::Feature(c.feature).name);
        // Refilled for each case, with values unlike the expected ones, so a byte that was not
        // written shows up.
        putRecord({60, 61, 7, 62, 63, 230});
        Open(kSlot, c.feature);
        int k = 0;
        for (const int value : {123, 456, 789, 1000}) {
            SetSlider(k++, value);
        }
        Ok();
        EXPECT_EQ(record(), c.written);
    }
}

TEST_F(AxisScaleEditor, SniperModeNeverTouchesTheTriggers) {
    // The triggers sit at both ends of a byte. 255 lies above the sliders' 200, so a clamp applied
    // to it would show.
    putRecord({100, 100, 0, 100, 100, 255});
    Open(kSlot, editors::FEATURE_SNIPER_MODE);
    // 0, 40, 80 and 120 pixels of the 220-pixel track are 0, 181, 363 and 545.
    for (int k = 0; k < 4; ++k) {
        DragKnob(k, 40 * k);
    }
    Ok();
    // Each step rounds down: 40 pixels are 40 * 1000 / 220 = 181, and 181 * 200 / 1000 = 36.
    EXPECT_EQ(record(), (AxisRecord{0, 36, 0, 72, 109, 255}));
}

TEST_F(AxisScaleEditor, AStoredValueAbove200OpensAtTheRightEndAndCommitsAs200) {
    for (const FeatureId feature : kBothViews) {
        SCOPED_TRACE(editors::Feature(feature).name);
        putRecord({230, 230, 230, 230, 230, 230});
        Open(kSlot, feature);
        EXPECT_EQ(SliderValues(), (std::array<int, 4>{1000, 1000, 1000, 1000}));
        EXPECT_EQ(Slider(0).position, Slider(0).range);
        Ok();
        // Sniper Mode has no trigger sliders and leaves 230 in place; the other view writes its
        // clamped slider value.
        const std::uint8_t trigger = feature == editors::FEATURE_SNIPER_MODE ? 230 : 200;
        EXPECT_EQ(record(), (AxisRecord{200, 200, trigger, 200, 200, trigger}));
    }
}

TEST_F(AxisScaleEditor, PanelsWithEveryWidgetInAState) {
    // Chosen so that the four sliders of a view all differ: 100, 300, 750 and 1000 in Sniper Mode,
    // then 200, 550, 875 and 900 with the sticks averaged.
    putRecord({20, 60, 110, 150, 200, 180});
    Open(kSlot, editors::FEATURE_SNIPER_MODE);
    Picture("editor-sniper-mode");
    Cancel();
    Open(kSlot, editors::FEATURE_ANALOG_SENSITIVITY);
    Picture("editor-analog-sensitivity");
    Cancel();
}
