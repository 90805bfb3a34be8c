// Buttons, check boxes, slider parts, list marks and button icons of the sheet, in every state they show.
#pragma once

#include "tools/sheetgen/SpriteTable.h"

namespace sheetgen {

// The small window buttons along the top edge and the round "i": glyph on a round face.
void DrawWindowButton(cairo_t* context, const SpriteArt& art, int width, int height);
// A wide button: glyph at the left, the label fitted beside it.
void DrawLabelButton(cairo_t* context, const SpriteArt& art, int width, int height);
// A tall button: glyph above, the label's words on up to two lines below. parameter 1 makes it green.
void DrawStackedButton(cairo_t* context, const SpriteArt& art, int width, int height);
// The round OK (tick, green) and Cancel (cross, red) buttons of the editing panels.
void DrawActionButton(cairo_t* context, const SpriteArt& art, int width, int height);
void DrawCheckBox(cairo_t* context, const SpriteArt& art, int width, int height);
void DrawSliderKnob(cairo_t* context, const SpriteArt& art, int width, int height);
void DrawSliderTrack(cairo_t* context, const SpriteArt& art, int width, int height);
// The list's marks: parameter 0 empty box, 1 marked box, 2 minus, 3 plus.
void DrawListMark(cairo_t* context, const SpriteArt& art, int width, int height);
// A fire-editor key: the controller button's name on a key cap, off, on or hovered.
void DrawFireButton(cairo_t* context, const SpriteArt& art, int width, int height);
// A remapping icon: a small round button with the controller button's name or arrow.
void DrawRemapIcon(cairo_t* context, const SpriteArt& art, int width, int height);
// A vertical scale: a groove with tick marks.
void DrawScale(cairo_t* context, const SpriteArt& art, int width, int height);

} // namespace sheetgen
