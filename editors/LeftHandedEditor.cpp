// The Left Handed Mode panel: the swap picture with a check box on each of its arrows.
#include "editors/LeftHandedEditor.h"

#include <cstdint>

#include "controller/ConfigImage.h"
#include "editors/EditorPanel.h"
#include "ui/SpriteAtlas.h"

namespace editors {
namespace {

constexpr int kSwapPictureSprite = 37;
constexpr int kSwapPictureX = 87;
constexpr int kSwapPictureY = 292;

constexpr int kCheckOff = 42, kCheckOn = 44, kCheckHover = 43, kCheckHoverOn = 45;
constexpr int kFirstCheckId = 100;
constexpr int kCheckX = 229;

// The boxes top to bottom follow the picture's rows, which are not in the record's byte order.
struct SwapBox {
    int y;
    std::size_t recordByte;
};
constexpr SwapBox kSwapBoxes[] = {
    {314, 2}, // DPad with the face buttons: swapDpadButtons
    {389, 0}, // left with right stick: swapSticks
    {464, 1}, // triggers and bumpers: swapTriggers
};
constexpr int kSwapBoxCount = static_cast<int>(std::size(kSwapBoxes));
static_assert(kSwapBoxCount <= kMaxEditorChecks);

std::uint8_t* leftHandedRecord(int slot) {
    return configState.controllerConfig.data() + LeftHandedOffset(slot);
}

} // namespace

void buildLeftHandedEditor(int slot) {
    buildStandardPanel();
    const std::uint8_t* record = leftHandedRecord(slot);
    for (int box = 0; box < kSwapBoxCount; ++box) {
        UICheck* check = editorState.editorPanel->AddChild(
            std::make_unique<UICheck>(kFirstCheckId + box, kCheckOff, kCheckOn, kCheckHover, kCheckHoverOn,
                                      kCheckX, kSwapBoxes[box].y));
        check->SetChecked(record[kSwapBoxes[box].recordByte] != 0);
        editorState.editorChecks[box] = check;
    }
}

void drawLeftHandedEditor() {
    DrawSprite(kSwapPictureSprite, kSwapPictureX, kSwapPictureY, 255);
}

void commitLeftHandedEditor(int slot) {
    std::uint8_t* record = leftHandedRecord(slot);
    for (int box = 0; box < kSwapBoxCount; ++box) {
        record[kSwapBoxes[box].recordByte] = editorState.editorChecks[box]->checked ? 1 : 0;
    }
}

} // namespace editors
