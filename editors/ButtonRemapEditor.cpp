// The Button Remapping panel: its tables, the drag and drop between palette and targets, and the remap
// record read at build and written at OK.
#include "editors/ButtonRemapEditor.h"

#include "controller/ConfigImage.h"
#include "core/ByteOrder.h"
#include "core/StateReset.h"
#include "editors/EditorPanel.h"
#include "ui/SpriteAtlas.h"

namespace editors {

const std::array<RemapIcon, kRemapIconCount> kRemapIcons = {{
    {50, 11, 1},   // A
    {55, 12, 1},   // B
    {66, 13, 1},   // X
    {67, 14, 1},   // Y
    {65, 9, 1},    // DPad up
    {56, 10, 1},   // DPad down
    {59, 7, 1},    // DPad left
    {63, 8, 1},    // DPad right
    {58, 18, 1},   // LB
    {60, 15, 255}, // LT: an analog trigger
    {57, 3, 1},    // LS
    {62, 17, 1},   // RB
    {64, 16, 255}, // RT: an analog trigger
    {61, 6, 1},    // RS
}};

const std::array<RemapTarget, kRemapIconCount> kRemapTargets = {{
    {276, 460, 10}, // A
    {276, 397, 11}, // B
    {276, 430, 12}, // X
    {276, 367, 13}, // Y
    {36, 430, 8},   // DPad up
    {36, 460, 9},   // DPad down
    {36, 397, 6},   // DPad left
    {36, 490, 7},   // DPad right
    {36, 337, 17},  // LB
    {36, 306, 14},  // LT
    {36, 367, 2},   // LS
    {276, 306, 16}, // RB
    {276, 337, 15}, // RT
    {276, 490, 5},  // RS
}};

// Four rows of cells, left to right.
const std::array<PaletteCell, kRemapIconCount> kRemapPalette = {{
    {320, 282, 8},  // LB
    {352, 282, 11}, // RB
    {384, 282, 9},  // LT
    {416, 282, 12}, // RT
    {320, 314, 0},  // A
    {352, 314, 1},  // B
    {384, 314, 2},  // X
    {416, 314, 3},  // Y
    {320, 346, 5},  // DPad down
    {352, 346, 6},  // DPad left
    {384, 346, 7},  // DPad right
    {416, 346, 4},  // DPad up
    {352, 378, 10}, // LS
    {384, 378, 13}, // RS
}};

RemapEditState remapEdit;

namespace {

constexpr int kControllerPictureSprite = 46;
constexpr int kControllerPictureX = 30;
constexpr int kControllerPictureY = 298;
// An icon on a target is drawn this much up and left of the target's corner, so it covers the circle.
constexpr int kIconOverhang = 5;
constexpr int kLeftButtonAlone = 1;

// A target's icon dropped outside this area (the panel's picture side) is thrown away.
constexpr int kKeepAreaLeft = 10, kKeepAreaTop = 252, kKeepAreaRight = 319, kKeepAreaBottom = 532;

// The remap record: 24 output codes, then 23 little-endian weights.
constexpr std::size_t kWeightsOffset = 24;

std::uint8_t* remapRecord(int slot) {
    return configState.controllerConfig.data() + RemapOffset(slot);
}

// Inclusive on all four sides.
bool inside(int x, int y, int left, int top, int width, int height) {
    return x >= left && x <= left + width && y >= top && y <= top + height;
}

int targetAt(int x, int y) {
    for (int t = 0; t < kRemapIconCount; ++t) {
        if (inside(x, y, kRemapTargets[t].x, kRemapTargets[t].y, kRemapTargetWidth, kRemapTargetHeight)) {
            return t;
        }
    }
    return -1;
}

const PaletteCell* paletteCellAt(int x, int y) {
    for (const PaletteCell& cell : kRemapPalette) {
        if (inside(x, y, cell.x, cell.y, kPaletteCellWidth, kPaletteCellHeight)) {
            return &cell;
        }
    }
    return nullptr;
}

int iconOfCode(std::uint8_t code) {
    for (int icon = 0; icon < kRemapIconCount; ++icon) {
        if (kRemapIcons[icon].code == code) {
            return icon;
        }
    }
    return kNoIcon;
}

void startDrag(int icon, bool fromPalette, int x, int y) {
    remapEdit.dragIcon = icon;
    remapEdit.dragFromPalette = fromPalette;
    remapEdit.dragCopy.emplace(kRemapIcons[icon].sprite, x, y, kUIAlignCentreX | kUIAlignCentreY);
    remapEdit.dragging = true;
}

void drop(int x, int y) {
    const int target = targetAt(x, y);
    if (target >= 0 && remapEdit.dragFromPalette) {
        remapEdit.targetIcon[target] = remapEdit.dragIcon;
    } else if (target >= 0) {
        const int moved = remapEdit.targetIcon[remapEdit.dragSource];
        remapEdit.targetIcon[remapEdit.dragSource] = kNoIcon;
        remapEdit.targetIcon[target] = moved;
    } else if (!remapEdit.dragFromPalette &&
               !inside(x, y, kKeepAreaLeft, kKeepAreaTop, kKeepAreaRight - kKeepAreaLeft,
                       kKeepAreaBottom - kKeepAreaTop)) {
        remapEdit.targetIcon[remapEdit.dragSource] = kNoIcon;
    }
    remapEdit.dragging = false;
    remapEdit.dragCopy.reset();
}

void pickUp(int buttons, int x, int y) {
    if (buttons != kLeftButtonAlone) {
        return;
    }
    if (const PaletteCell* cell = paletteCellAt(x, y)) {
        startDrag(cell->icon, true, x, y);
        return;
    }
    if (const int target = targetAt(x, y); target >= 0) {
        remapEdit.dragSource = target;
        remapEdit.dragIcon = remapEdit.targetIcon[target];
        if (remapEdit.dragIcon != kNoIcon) {
            startDrag(remapEdit.dragIcon, false, x, y);
        }
    }
}

} // namespace

void buildRemapEditor(int slot) {
    buildStandardPanel();
    remapEdit = {};
    const std::uint8_t* record = remapRecord(slot);
    for (int t = 0; t < kRemapIconCount; ++t) {
        remapEdit.targetIcon[t] = iconOfCode(record[kRemapTargets[t].input]);
    }
}

void drawRemapEditor() {
    DrawSprite(kControllerPictureSprite, kControllerPictureX, kControllerPictureY, 255);
    for (const PaletteCell& cell : kRemapPalette) {
        DrawSprite(kRemapIcons[cell.icon].sprite, cell.x, cell.y, 255);
    }
    for (int t = 0; t < kRemapIconCount; ++t) {
        if (const int icon = remapEdit.targetIcon[t]; icon != kNoIcon) {
            DrawSprite(kRemapIcons[icon].sprite, kRemapTargets[t].x - kIconOverhang,
                       kRemapTargets[t].y - kIconOverhang, 255);
        }
    }
    if (remapEdit.dragging && remapEdit.dragCopy && !remapEdit.dragCopy->hidden) {
        const UISprite& copy = *remapEdit.dragCopy;
        DrawSpriteStretched(copy.sprite, copy.left, copy.top, copy.w, copy.h, 255);
    }
}

void commitRemapEditor(int slot) {
    std::uint8_t* record = remapRecord(slot);
    for (int t = 0; t < kRemapIconCount; ++t) {
        const int icon = remapEdit.targetIcon[t];
        const int input = kRemapTargets[t].input;
        record[input] = icon == kNoIcon ? 0 : kRemapIcons[icon].code;
        core::WriteLe16(record, kWeightsOffset + 2 * static_cast<std::size_t>(input),
                        icon == kNoIcon ? 0 : kRemapIcons[icon].weight);
    }
}

void remapEditorInput(int buttons, int x, int y) {
    if (!remapEdit.dragging) {
        pickUp(buttons, x, y);
    } else if (buttons != 0) {
        remapEdit.dragCopy->SetAnchor(x, y);
    } else {
        drop(x, y);
    }
}

void closeRemapEditor() {
    remapEdit = {};
}

namespace {
const core::StateReset resetRemapEdit(core::ResetStage::State, closeRemapEditor);
} // namespace

} // namespace editors
