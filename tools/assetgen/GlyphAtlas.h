// Bitmap fonts rasterised with FreeType at their pixel size and packed into one picture, cell by cell. Glyphs
// are hinted lightly (snapped vertically to whole pixels), which keeps true shapes and even spacing at small
// sizes.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Artwork.h"

namespace assetgen {

inline constexpr int kFirstCode = 32;
inline constexpr int kLastCode = 126;
inline constexpr int kGlyphCount = kLastCode - kFirstCode + 1;

// A character beyond 32 to 126 that a font carries, at a code of its own (the engine's fonts are indexed by
// byte; the engine maps the character's UTF-8 to that code).
struct ExtraGlyph {
    int code;      // the glyph's code in the font, 127 to 255
    int character; // its Unicode code point
};
// The dash the tool's own messages use.
inline constexpr ExtraGlyph kEmDashGlyph{0x97, 0x2014};

struct FontRequest {
    std::string fontPath;
    int pixelSize = 0;  // FreeType pixel size (em), glyphs are rendered at exactly this size
    int cellHeight = 0; // every glyph cell is this tall; the baseline sits at the same row in all
    int pictureWidth = 0;
    int pictureHeight = 0;
    Colour colour = Rgb(kWhite);
    std::vector<ExtraGlyph> extras; // packed after code 126, in this order
};

// One glyph's cell in the picture and its pen adjustments: the pen moves by before, the cell is drawn, then
// the pen moves by width + after.
struct PackedGlyph {
    int code = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int before = 0, after = 0;
    int Advance() const { return before + width + after; }
};

struct GlyphAtlas {
    Surface picture;
    std::vector<PackedGlyph> glyphs; // codes 32 to 126 in order, then the request's extras
    int baselineRow = 0;             // row of the baseline inside every cell
};

// Renders codes 32 to 126 (and the extras) in the request's colour and packs them in rows with a one-pixel
// gap; the same request in another colour gives the same places. Throws when the glyphs do not fit the cell
// height or the picture, so a wrong size never ships silently.
GlyphAtlas BuildGlyphAtlas(const FontRequest& request);

} // namespace assetgen
