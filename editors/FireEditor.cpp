// The fire editor: which buttons repeat, and at which of the rate table's eight rates.
#include "editors/FireEditor.h"

#include <cstdint>

#include "controller/ConfigImage.h"
#include "core/ByteOrder.h"
#include "editors/EditorWidgets.h"
#include "engine/HgeFont.h"

namespace editors {

namespace {

// The fire record: rate index, the rate pair copied from the table, a zero byte, the button mask.
constexpr std::size_t kRateIndexByte = 0;
constexpr std::size_t kRateFirstByte = 1;
constexpr std::size_t kRateSecondByte = 2;
constexpr std::size_t kZeroByte = 3;
// The mask is 16 bits wide, low byte first, so it fills bytes 4 and 5 and the record spans six
// bytes.
constexpr std::size_t kButtonMaskByte = 4;

constexpr int kRateSteps = 8;
constexpr int kRateStepValue = 100;
// Eight steps have seven gaps, so the slider runs from 0 to 700 and a settled value divided by 100
// is a rate index from 0 to 7.
constexpr int kRateSliderMaximum = (kRateSteps - 1) * kRateStepValue;
constexpr int kRateSlider = 0;

struct GridButton {
    std::uint16_t mask;
    CheckSprites sprites;
};

constexpr int kGridColumns = 4;
constexpr int kGridLeft = 24;
constexpr int kGridTop = 296;
constexpr int kGridColumnStep = 50;
constexpr int kGridRowStep = 54;
constexpr int kFirstButtonId = 100;

// Row by row, left to right. Bits 2, 3, 10 and 11 belong to no button.
constexpr GridButton kGridButtons[kMaxEditorChecks] = {
    {0x1000, {158, 159, 160, 160}}, // A
    {0x2000, {161, 162, 163, 163}}, // B
    {0x4000, {188, 189, 190, 190}}, // X
    {0x8000, {191, 192, 193, 193}}, // Y
    {0x0040, {170, 171, 172, 172}}, // LS
    {0x0100, {167, 168, 169, 169}}, // LB
    {0x0001, {173, 174, 175, 175}}, // LT
    {0x0010, {185, 186, 187, 187}}, // START
    {0x0080, {179, 180, 181, 181}}, // RS
    {0x0200, {176, 177, 178, 178}}, // RB
    {0x0002, {182, 183, 184, 184}}, // RT
    {0x0020, {164, 165, 166, 166}}, // BACK
};

struct FireFeatureLayout {
    std::size_t (*recordOffset)(int slot);
    const char* instructions;
};

// Gathers what differs between the two features' records and texts. Any value other than RapidFire
// gets the Auto Fire layout.
constexpr FireFeatureLayout layoutOf(FireFeature feature) {
    if (feature == FireFeature::RapidFire) {
        return {RapidFireOffset,
                "Click on the individual buttons to select which ones will have the Rapid Fire feature "
                "applied to them.\n \nUse the slider at the bottom of the screen to adjust the rate of Rapid "
                "Fire."};
    }
    return {AutoFireOffset,
            "Click on the individual buttons to select which ones will have the Auto Fire "
            "feature applied to them.\n \nUse the slider at the bottom of the screen to adjust "
            "the Auto Fire rate."};
}

// The reference points into the live configuration image, so assigning through it changes the
// image at once.
std::uint8_t& recordByte(FireFeature feature, int slot, std::size_t byte) {
    return configByte(layoutOf(feature).recordOffset(slot) + byte);
}

std::uint16_t buttonMask(FireFeature feature, int slot) {
    return core::ReadLe16(&recordByte(feature, slot, kButtonMaskByte), 0);
}

} // namespace

template <FireFeature feature> void buildFireEditor(int slot) {
    // Must come first, because adding the slider and the check boxes dereferences the open editor
    // panel.
    buildStandardPanel();
    addEditorSlider(kRateSlider, kRateSliderMaximum, 160, 472)
        .SetValue(recordByte(feature, slot, kRateIndexByte) * kRateStepValue);
    const std::uint16_t mask = buttonMask(feature, slot);
    for (int k = 0; k < kMaxEditorChecks; ++k) {
        const GridButton& button = kGridButtons[k];
        // Box 6 (LT) lands in column 2, row 1: x = 24 + 2 * 50 = 124 and y = 296 + 54 = 350. Its
        // index k ties the box to its grid entry, and commitFireEditor depends on the same
        // pairing.
        addEditorCheck(k, kFirstButtonId + k, button.sprites,
                       kGridLeft + kGridColumnStep * (k % kGridColumns),
                       kGridTop + kGridRowStep * (k / kGridColumns), (mask & button.mask) != 0);
    }
}

template <FireFeature feature> void drawFireEditor() {
    drawLabel(140, 470, HGETEXT_RIGHT, "Rate of Fire");
    drawTextBox(232, 286, 223, layoutOf(feature).instructions);
}

// Rebuilds the whole record from the widgets, so it needs the panel's slider and check boxes to be
// still alive. The division truncates, so the index matches the nearest step only once
// snapRateSlider has settled the knob: 260 gives 2, but snapped to 300 it gives 3.
template <FireFeature feature> void commitFireEditor(int slot) {
    // The slider never exceeds its maximum, so k is a valid rate table entry.
    const int k = editorSlider(kRateSlider).value / kRateStepValue;
    // Starting from zero rather than from the stored mask clears the bits that belong to no
    // button.
    std::uint16_t mask = 0;
    for (int b = 0; b < kMaxEditorChecks; ++b) {
        if (editorCheck(b).checked) {
            mask = static_cast<std::uint16_t>(mask | kGridButtons[b].mask);
        }
    }
    // The pair is taken from the table now, whatever the record held before.
    recordByte(feature, slot, kRateIndexByte) = static_cast<std::uint8_t>(k);
    recordByte(feature, slot, kRateFirstByte) = configByte(RateTableOffset(k));
    recordByte(feature, slot, kRateSecondByte) = configByte(RateTableOffset(k) + 1);
    recordByte(feature, slot, kZeroByte) = 0;
    // With only A and RT ticked the mask is 0x1000 | 0x0002 = 0x1002, stored as 0x02 and then
    // 0x10.
    core::WriteLe16(&recordByte(feature, slot, kButtonMaskByte), 0, mask);
}

void snapRateSlider(int, int, int) {
    UISlider& slider = editorSlider(kRateSlider);
    // Adding half a step before the integer division does the rounding: 349 becomes 399 / 100 = 3,
    // so 300, while 350 becomes 400. The maximum 700 stays 700, and a settled value is left
    // unchanged, so running this every idle frame does no harm.
    slider.SetValue((slider.value + kRateStepValue / 2) / kRateStepValue * kRateStepValue);
}

// The template bodies are visible only here and the header declares these instances extern, so
// each one the hook tables name must be instantiated here or the link fails.
template void buildFireEditor<FireFeature::RapidFire>(int);
template void buildFireEditor<FireFeature::AutoFire>(int);
template void drawFireEditor<FireFeature::RapidFire>();
template void drawFireEditor<FireFeature::AutoFire>();
template void commitFireEditor<FireFeature::RapidFire>(int);
template void commitFireEditor<FireFeature::AutoFire>(int);

} // namespace editors
