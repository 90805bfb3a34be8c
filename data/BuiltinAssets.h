// The built-in assets the asset generator made at build time, embedded in the executable.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace data {

using Bytes = std::span<const std::uint8_t>;

// The 2048 x 1024 ARGB sprite sheet in the engine's run-length picture format, which decodes at memory
// speed; its rectangles are kSpriteRects.
Bytes SpriteSheet();

// The two fonts: description in the engine font format, and its texture as PNG file bytes.
Bytes SmallFontDescription();
Bytes SmallFontTexture();
Bytes LargeFontDescription();
Bytes LargeFontTexture();

// The controller's own pictures. RGBA: 4 bytes a pixel (red, green, blue, alpha), rows from the top.
Bytes SlotTilesNormal();            // 18 pictures of 54 x 54, by icon colour
Bytes SlotTilesHighlighted();       // 18 pictures of 54 x 54
Bytes FeatureIcons();               // 10 pictures of 54 x 54, by feature id
Bytes BadgeOverlays();              // 5 pictures of 24 x 24
Bytes FeatureBanner(int featureId); // 116 x 22 in screen format (5104 bytes); empty for features without one
Bytes ComboFrames();                // 2 pictures of 156 x 32: grey, then orange
Bytes ControllerFontWhite();        // 128 x 128
Bytes ControllerFontOrange();       // 128 x 128, glyphs at the same places

// The combo library block, compiled from ComboLibrary.txt: "VOMB", its games and their combos.
Bytes ComboLibraryBlock();

struct ControllerGlyph {
    std::int32_t glyphX, glyphY, glyphWidth, glyphHeight, before, after;
};
// One record per character code 32 to 126 (index = code - 32).
const std::array<ControllerGlyph, 95>& ControllerGlyphs();

} // namespace data
