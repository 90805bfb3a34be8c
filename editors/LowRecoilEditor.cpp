// The Low Recoil editor: a strength of 0 to 100 percent per motor on a slider of 0 to 1000.
#include "editors/LowRecoilEditor.h"

#include <cstddef>

#include "controller/ConfigImage.h"
#include "editors/EditorWidgets.h"
#include "engine/HgeFont.h"
#include "ui/SpriteAtlas.h"

namespace editors {

namespace {

struct Motor {
    std::size_t recordByte;
    int picture;
    int pictureY;
    int sliderY;
    int labelY;
    const char* label;
};

// Left motor, then right: the record's two bytes.
constexpr Motor kMotors[] = {
    {0, 47, 302, 332, 372, "Left Rumble"},
    {1, 48, 417, 447, 487, "Right Rumble"},
};

constexpr int kSliderMaximum = 1000;
constexpr int kFullStrength = 100;
constexpr int kSliderX = 160;
constexpr int kPictureX = 40;
// The labels are centred under the pictures.
constexpr int kLabelX = 86;

std::uint8_t& rumbleByte(int slot, const Motor& motor) {
    return configByte(LowRecoilOffset(slot) + motor.recordByte);
}

} // namespace

void buildLowRecoilEditor(int slot) {
    buildStandardPanel();
    for (int k = 0; k < 2; ++k) {
        addEditorSlider(k, kSliderMaximum, kSliderX, kMotors[k].sliderY)
            .SetValue(rumbleByte(slot, kMotors[k]) * kSliderMaximum / kFullStrength);
    }
}

void drawLowRecoilEditor() {
    for (const Motor& motor : kMotors) {
        DrawSprite(motor.picture, kPictureX, motor.pictureY, 255);
        drawLabel(kLabelX, motor.labelY, HGETEXT_CENTER, motor.label);
    }
}

void commitLowRecoilEditor(int slot) {
    for (int k = 0; k < 2; ++k) {
        rumbleByte(slot, kMotors[k]) =
            static_cast<std::uint8_t>(editorSlider(k).value * kFullStrength / kSliderMaximum);
    }
}

} // namespace editors
