// The Reverse Y-Axis editor: it owns bits 5 and 6 of the activation byte; the mode and the other flags
// belong to the slot menu and are kept as they are.
#include "editors/ReverseYAxisEditor.h"

#include <cstdint>

#include "controller/ConfigImage.h"
#include "editors/EditorWidgets.h"
#include "engine/HgeFont.h"
#include "ui/SpriteAtlas.h"

namespace editors {

namespace {

// Ties two check boxes to their flags through one table: entry k holds the flag and positions for
// check box k, so building and committing must index it alike. Building loads the slot's
// activation byte into the boxes, and committing folds them back into it.
struct StickReversal {
    std::uint8_t flag;
    int checkX;
    int pictureX;
    int labelX;
    const char* label;
};

constexpr StickReversal kSticks[] = {
    {kReverseLeftStickYFlag, 68, 60, 100, "Reverse Left Stick\nY-Axis"},
    {kReverseRightStickYFlag, 258, 250, 290, "Reverse Right Stick\nY-Axis"},
};

constexpr CheckSprites kBoxSprites = {42, 44, 43, 45};
constexpr int kFirstCheckId = 100;
constexpr int kCheckY = 432;
constexpr int kStickPicture = 36;
constexpr int kPictureY = 312;
constexpr int kLabelY = 424;

} // namespace

void buildReverseYAxisEditor(int slot) {
    buildStandardPanel();
    const std::uint8_t activation = SlotActivation(slot);
    for (int k = 0; k < 2; ++k) {
        addEditorCheck(k, kFirstCheckId + k, kBoxSprites, kSticks[k].checkX, kCheckY,
                       (activation & kSticks[k].flag) != 0);
    }
}

void drawReverseYAxisEditor() {
    for (const StickReversal& stick : kSticks) {
        DrawSprite(kStickPicture, stick.pictureX, kPictureY, 255);
    }
    // A second pass, so that no picture is drawn over a label.
    for (const StickReversal& stick : kSticks) {
        drawLabel(stick.labelX, kLabelY, HGETEXT_LEFT, stick.label);
    }
}

void commitReverseYAxisEditor(int slot) {
    // Read again at commit, so the bits outside the two flags keep their present value.
    std::uint8_t activation = SlotActivation(slot);
    for (int k = 0; k < 2; ++k) {
        // Both branches promote to int, hence the cast. For a flag of 0x20 and an activation of
        // 0x63, a cleared box gives 0x43 and a checked one leaves 0x63.
        activation = static_cast<std::uint8_t>(editorCheck(k).checked ? activation | kSticks[k].flag
                                                                      : activation & ~kSticks[k].flag);
    }
    SetSlotActivation(slot, activation);
}

} // namespace editors
