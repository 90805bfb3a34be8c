// The axis scale editor: each slider shows one or two record bytes at five slider units per step.
#include "editors/AxisScaleEditor.h"

#include <array>
#include <cstddef>

#include "controller/ConfigImage.h"
#include "editors/EditorWidgets.h"
#include "engine/HgeFont.h"

namespace editors {

namespace {

// The record's bytes.
constexpr std::size_t kLeftX = 0;
constexpr std::size_t kLeftY = 1;
constexpr std::size_t kLeftTrigger = 2;
constexpr std::size_t kRightX = 3;
constexpr std::size_t kRightY = 4;
constexpr std::size_t kRightTrigger = 5;

constexpr int kSliderMaximum = 1000;
constexpr int kUnitsPerStep = 5;
constexpr int kSliderX = 160;
constexpr int kLabelX = 140;
constexpr int kFirstSliderY = 312;
constexpr int kSliderStep = 50;
// Labels sit two pixels above their slider's track.
constexpr int kLabelRaise = 2;
constexpr int kSliderCount = 4;

// A slider shows the average of its bytes (one byte, or both axes of a stick) and its commit writes the
// value into each of them.
struct AxisSlider {
    const char* label;
    std::size_t firstByte;
    std::size_t secondByte;
};

using AxisSliders = std::array<AxisSlider, kSliderCount>;

constexpr AxisSliders kSniperModeSliders = {{
    {"Left X-Axis", kLeftX, kLeftX},
    {"Left Y-Axis", kLeftY, kLeftY},
    {"Right X-Axis", kRightX, kRightX},
    {"Right Y-Axis", kRightY, kRightY},
}};
// The triggers have sliders only here, so Sniper Mode never writes them.
constexpr AxisSliders kAnalogSensitivitySliders = {{
    {"Left Analog", kLeftX, kLeftY},
    {"Left Trigger", kLeftTrigger, kLeftTrigger},
    {"Right Analog", kRightX, kRightY},
    {"Right Trigger", kRightTrigger, kRightTrigger},
}};

constexpr const AxisSliders& slidersOf(AxisView view) {
    return view == AxisView::SniperMode ? kSniperModeSliders : kAnalogSensitivitySliders;
}

std::uint8_t& recordByte(int slot, std::size_t byte) {
    return configByte(AxisScaleOffset(slot) + byte);
}

int sliderY(int k) {
    return kFirstSliderY + kSliderStep * k;
}

} // namespace

template <AxisView view> void buildAxisScaleEditor(int slot) {
    buildStandardPanel();
    const AxisSliders& sliders = slidersOf(view);
    for (int k = 0; k < kSliderCount; ++k) {
        const int shown =
            (recordByte(slot, sliders[k].firstByte) + recordByte(slot, sliders[k].secondByte)) / 2;
        addEditorSlider(k, kSliderMaximum, kSliderX, sliderY(k)).SetValue(shown * kUnitsPerStep);
    }
}

template <AxisView view> void drawAxisScaleEditor() {
    const AxisSliders& sliders = slidersOf(view);
    for (int k = 0; k < kSliderCount; ++k) {
        drawLabel(kLabelX, sliderY(k) - kLabelRaise, HGETEXT_RIGHT, sliders[k].label);
    }
}

template <AxisView view> void commitAxisScaleEditor(int slot) {
    const AxisSliders& sliders = slidersOf(view);
    for (int k = 0; k < kSliderCount; ++k) {
        const auto value = static_cast<std::uint8_t>(editorSlider(k).value / kUnitsPerStep);
        recordByte(slot, sliders[k].firstByte) = value;
        recordByte(slot, sliders[k].secondByte) = value;
    }
}

template void buildAxisScaleEditor<AxisView::SniperMode>(int);
template void buildAxisScaleEditor<AxisView::AnalogSensitivity>(int);
template void drawAxisScaleEditor<AxisView::SniperMode>();
template void drawAxisScaleEditor<AxisView::AnalogSensitivity>();
template void commitAxisScaleEditor<AxisView::SniperMode>(int);
template void commitAxisScaleEditor<AxisView::AnalogSensitivity>(int);

} // namespace editors
