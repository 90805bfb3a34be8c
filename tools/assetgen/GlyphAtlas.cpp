// FreeType rasterising and shelf packing of the bitmap fonts.
#include "tools/assetgen/GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ft2build.h>
#include <stdexcept>
#include FT_FREETYPE_H

namespace assetgen {

namespace {

// Every glyph is rendered before one is placed, because the shared baseline depends on the tallest
// and the deepest glyph of the set. FreeTypeFont hands each character over as a RenderedGlyph, a
// copy of its coverage with its metrics. BuildGlyphAtlas then checks the set against the cell
// height, fixes the baseline row and walks a pen through the picture, left to right and row by
// row, writing pixels and recording a PackedGlyph for each code. A failure on the way throws, so a
// caller gets a whole atlas or none.
constexpr int kCellGap = 1;

// Offsets in whole pixels from the pen position on the baseline: left runs to the first ink
// column, top counts the rows from the baseline up to the first ink row.
struct RenderedGlyph {
    int width = 0, rows = 0, left = 0, top = 0, advance = 0;
    std::vector<std::uint8_t> coverage; // rows x width, 0 to 255
};

class FreeTypeFont {
public:
    FreeTypeFont(const std::string& path, int pixelSize) {
        if (FT_Init_FreeType(&library) != 0) {
            throw std::runtime_error("cannot start FreeType");
        }
        // The destructor does not run when the constructor throws, so the library has to be
        // released here by hand.
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
            FT_Done_FreeType(library);
            throw std::runtime_error("cannot open font " + path);
        }
        // A width of 0 tells FreeType to use the same value as for the height.
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    }
    ~FreeTypeFont() {
        // The face belongs to the library, so it goes first.
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;

    RenderedGlyph Render(int code) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
            throw std::runtime_error("cannot render character " + std::to_string(code));
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        RenderedGlyph glyph;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.rows = static_cast<int>(bitmap.rows);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        // FreeType gives the advance in 64ths of a pixel; adding 32 before the shift rounds to the
        // nearest pixel. 547 (8.55 pixels) becomes 579 >> 6 = 9.
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
        // The slot's bitmap is overwritten by the next load, so the coverage is copied out. It
        // goes row by row because FreeType's pitch may differ from the width, while the copy has
        // no padding.
        for (int row = 0; row < glyph.rows; ++row) {
            std::memcpy(glyph.coverage.data() + static_cast<std::size_t>(row) * glyph.width,
                        bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch, glyph.width);
        }
        return glyph;
    }

private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

} // namespace

GlyphAtlas BuildGlyphAtlas(const FontRequest& request) {
    FreeTypeFont font(request.fontPath, request.pixelSize);
    std::vector<RenderedGlyph> rendered;
    int highest = 0;
    int lowest = 0;
    // Parallel lists: codes holds what the description will call a glyph, characters what FreeType
    // is asked for. They differ only for the extras, such as 0x97 for U+2014.
    std::vector<int> codes;
    std::vector<int> characters;
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        codes.push_back(code);
        characters.push_back(code);
    }
    for (const ExtraGlyph& extra : request.extras) {
        codes.push_back(extra.code);
        characters.push_back(extra.character);
    }
    for (int character : characters) {
        rendered.push_back(font.Render(character));
        const RenderedGlyph& glyph = rendered.back();
        if (glyph.rows > 0) {
            highest = std::max(highest, glyph.top);
            // Rows below the baseline: a glyph of 15 rows with top 11 reaches 4 rows below it.
            lowest = std::max(lowest, glyph.rows - glyph.top);
        }
    }
    if (highest + lowest > request.cellHeight) {
        throw std::runtime_error(request.fontPath + " at " + std::to_string(request.pixelSize) +
                                 " px needs " + std::to_string(highest + lowest) + " rows, the cell has " +
                                 std::to_string(request.cellHeight));
    }

    GlyphAtlas atlas;
    atlas.picture = MakeSurface(request.pictureWidth, request.pictureHeight);
    // The ink of the whole set is centred in the cell, so every line of text sits in the middle of its row.
    atlas.baselineRow = highest + (request.cellHeight - highest - lowest) / 2;

    cairo_surface_t* picture = atlas.picture.get();
    // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards.
    cairo_surface_flush(picture);
    unsigned char* pixels = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    // Cairo's ARGB pixels hold colour already multiplied by alpha: a full channel of 1.0 at
    // coverage 128 is stored as 128.
    const auto premultiply = [](double channel, unsigned alpha) {
        return static_cast<std::uint32_t>(std::lround(channel * alpha));
    };

    int penX = 0;
    int penY = 0;
    for (std::size_t index = 0; index < rendered.size(); ++index) {
        const RenderedGlyph& glyph = rendered[index];
        PackedGlyph packed;
        packed.code = codes[index];
        packed.height = request.cellHeight;
        if (glyph.width == 0 || glyph.rows == 0) {
            // An empty glyph (the space) is a blank cell as wide as its advance.
            packed.width = glyph.advance;
        } else {
            packed.width = glyph.width;
            packed.before = glyph.left;
            // Makes before + width + after equal the advance: advance 9, left 1 and width 7 give
            // 1. It is negative when the ink reaches past the advance.
            packed.after = glyph.advance - glyph.left - glyph.width;
        }
        // The gap is not counted here, so a cell may end exactly at the picture's right edge.
        if (penX + packed.width > request.pictureWidth) {
            penX = 0;
            penY += request.cellHeight + kCellGap;
        }
        if (penY + request.cellHeight > request.pictureHeight) {
            throw std::runtime_error(request.fontPath + " does not fit a " +
                                     std::to_string(request.pictureWidth) + " x " +
                                     std::to_string(request.pictureHeight) + " picture");
        }
        packed.x = penX;
        packed.y = penY;
        // The height check above keeps this at or below the cell's top and the last ink row inside
        // the cell.
        const int firstRow = packed.y + atlas.baselineRow - glyph.top;
        for (int row = 0; row < glyph.rows; ++row) {
            for (int column = 0; column < glyph.width; ++column) {
                const unsigned alpha = glyph.coverage[static_cast<std::size_t>(row) * glyph.width + column];
                const std::uint32_t pixel = (alpha << 24) | (premultiply(request.colour.red, alpha) << 16) |
                                            (premultiply(request.colour.green, alpha) << 8) |
                                            premultiply(request.colour.blue, alpha);
                std::memcpy(pixels + static_cast<std::size_t>(firstRow + row) * stride +
                                4 * (packed.x + column),
                            &pixel, 4);
            }
        }
        atlas.glyphs.push_back(packed);
        penX += packed.width + kCellGap;
    }
    cairo_surface_mark_dirty(picture);
    return atlas;
}

} // namespace assetgen
