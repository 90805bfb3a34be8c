// What the simple editors share: their sliders and check boxes, kept in the framework's widget references
// so that a commit reads back what the build created, the image bytes they edit, and their white labels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/UICheck.h"
#include "ui/UISlider.h"

namespace editors {

// Every editor slider has this id and is drawn with this track and knob.
inline constexpr int kEditorSliderId = 100;
inline constexpr int kSliderTrackSprite = 49;
inline constexpr int kSliderKnobSprite = 41;

// A slider of the open panel from 0 to maximum at (x, y), kept as editor slider number index.
UISlider& addEditorSlider(int index, int maximum, int x, int y);

// In the order of the UICheck constructor.
struct CheckSprites {
    int unchecked;
    int checked;
    int hover;
    int hoverChecked;
};
// A check box of the open panel, kept as editor check box number index.
UICheck& addEditorCheck(int index, int id, const CheckSprites& sprites, int x, int y, bool checked);

// The open panel's kept widgets.
UISlider& editorSlider(int index);
UICheck& editorCheck(int index);

// A byte of the configuration image the editors edit.
std::uint8_t& configByte(std::size_t offset);

// Small font, opaque white; line breaks start new lines.
void drawLabel(int x, int y, int align, const char* text);
// Small font, opaque white, word-wrapped into a box of width w, left- and top-aligned.
void drawTextBox(int x, int y, int w, const char* text);

} // namespace editors
