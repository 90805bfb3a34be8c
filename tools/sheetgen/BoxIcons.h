// The message boxes' kind icons: question, error, warning and information.
#pragma once

#include "tools/sheetgen/SpriteTable.h"

namespace sheetgen {

// The icons' kinds, as the sprite's parameter.
inline constexpr int kBoxIconQuestion = 0, kBoxIconError = 1, kBoxIconWarning = 2, kBoxIconInformation = 3;

// A lit disc with a white glyph (a blue question mark, a red cross, a blue "i") or the yellow warning
// triangle with its mark, shaded and outlined as the sheet's update notices are.
void DrawBoxIcon(cairo_t* context, const SpriteArt& art, int width, int height);

} // namespace sheetgen
