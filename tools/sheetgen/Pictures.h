// The sheet's pictures: shared tiles, icons and badges, controller drawings, notices, the logo and word
// sprites.
#pragma once

#include "tools/sheetgen/SpriteTable.h"

namespace sheetgen {

// parameter: the icon colour; Look::Highlighted for the highlighted tile.
void DrawTile(cairo_t* context, const SpriteArt& art, int width, int height);
// parameter: the feature id; Look::Highlighted for the highlighted icon.
void DrawIcon(cairo_t* context, const SpriteArt& art, int width, int height);
// parameter: the badge number of the shared drawing.
void DrawBadgeSprite(cairo_t* context, const SpriteArt& art, int width, int height);

// An analog stick with an up-and-down arrow beside it.
void DrawStickPicture(cairo_t* context, const SpriteArt& art, int width, int height);
// Three rows of controller parts joined by double arrows, for the left-handed swaps.
void DrawSwapPicture(cairo_t* context, const SpriteArt& art, int width, int height);
// A controller seen from above with fourteen target circles joined to its buttons.
void DrawRemapController(cairo_t* context, const SpriteArt& art, int width, int height);
// A rumble motor; parameter 0 left, 1 right (mirrored).
void DrawMotor(cairo_t* context, const SpriteArt& art, int width, int height);
// A controller on a USB cable over the label.
void DrawConnectPrompt(cairo_t* context, const SpriteArt& art, int width, int height);
// A player-one light over a battery mark, for the preview's right column.
void DrawPlayerLight(cairo_t* context, const SpriteArt& art, int width, int height);
// A warning triangle (glyph None) or a tick (Glyph::Tick) beside the label's lines (separated by '\n').
void DrawUpdateNotice(cairo_t* context, const SpriteArt& art, int width, int height);
// The product's emblem: a green badge holding a small white gamepad, with a gold spark at its corner. It
// casts a shadow one 33rd of its size below it. Also the application icon.
void DrawEmblem(cairo_t* context, double left, double top, double size, bool light);
// The product logo; parameter 1 for the version on light ground.
void DrawLogo(cairo_t* context, const SpriteArt& art, int width, int height);
// The label in upper-case words fitted to the rectangle; parameter 1 centres them, 0 aligns them left.
void DrawWordSprite(cairo_t* context, const SpriteArt& art, int width, int height);

} // namespace sheetgen
