// The Button Remapping editor: button icons dragged from a palette onto the buttons of a controller
// picture, and the slot's remap record they stand for.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "editors/EditorPanel.h"
#include "ui/UISprite.h"

namespace editors {

inline constexpr int kRemapIconCount = 14;
inline constexpr int kNoIcon = -1;

// One produced button: its picture and what the record holds for an input that produces it.
struct RemapIcon {
    int sprite;
    std::uint8_t code;
    std::uint16_t weight;
};

// A drop target on the controller picture, for one controller input.
struct RemapTarget {
    int x, y;
    int input;
};

// A palette cell offering one icon.
struct PaletteCell {
    int x, y;
    int icon;
};

// Icon t and target t name the same button, so a record mapping every button to itself shows each icon
// on its own button.
extern const std::array<RemapIcon, kRemapIconCount> kRemapIcons;
extern const std::array<RemapTarget, kRemapIconCount> kRemapTargets;
extern const std::array<PaletteCell, kRemapIconCount> kRemapPalette;

inline constexpr int kRemapTargetWidth = 18;
inline constexpr int kRemapTargetHeight = 19;
inline constexpr int kPaletteCellWidth = 27;
inline constexpr int kPaletteCellHeight = 30;

inline constexpr std::array<int, kRemapIconCount> kEmptyTargets = [] {
    std::array<int, kRemapIconCount> icons{};
    icons.fill(kNoIcon);
    return icons;
}();

// What the open remapping panel shows and the drag in progress; empty while no panel is open.
struct RemapEditState {
    std::array<int, kRemapIconCount> targetIcon = kEmptyTargets; // by target: the icon shown, or kNoIcon
    bool dragging = false;
    bool dragFromPalette = false;
    int dragIcon = 0;
    int dragSource = 0; // the target a dragged icon was taken from
    // The copy of dragIcon that follows the pointer while dragging.
    std::optional<UISprite> dragCopy;
};
extern RemapEditState remapEdit;

// The editor's hooks, as the editor table calls them; the record is the slot's remap record.
void buildRemapEditor(int slot);
void drawRemapEditor();
void commitRemapEditor(int slot);
void remapEditorInput(int buttons, int x, int y);
// The panel went: a drag in progress is dropped where it is, without a change.
void closeRemapEditor();

inline constexpr FeatureEditor kButtonRemapEditor = {.build = buildRemapEditor,
                                                     .draw = drawRemapEditor,
                                                     .commit = commitRemapEditor,
                                                     .extraInput = remapEditorInput,
                                                     .close = closeRemapEditor};

} // namespace editors
