// Rasterises the small and the large window font and writes their engine font descriptions.
#include "tools/assetgen/EngineFonts.h"

#include <cstdio>
#include <stdexcept>

#include "tools/assetgen/GlyphAtlas.h"

namespace assetgen {

namespace {

struct EngineFontLayout {
    const char* bitmapName; // the name the format's Bitmap line carries; the engine does not read it
    bool semibold;
    int pixelSize;
    int glyphHeight;
    int textureWidth, textureHeight;
};

// The small font sets help texts and menus in 22-pixel rows; the large one headings in 27-pixel rows.
constexpr EngineFontLayout kSmall{"myriad_16s.png", false, 15, 22, 256, 128};
constexpr EngineFontLayout kLarge{"myriad_20s.png", true, 19, 27, 256, 256};

const char* FontPath(bool semibold) {
    return semibold ? "/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf"
                    : "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";
}

std::string CharLine(const PackedGlyph& glyph) {
    std::string line = "Char=";
    // The quote itself cannot be written quoted, nor a code beyond ASCII; the format takes their codes in
    // hex.
    if (glyph.code == '"' || glyph.code > kLastCode) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(glyph.code));
        line += hex;
    } else {
        line += '"';
        line += static_cast<char>(glyph.code);
        line += '"';
    }
    for (int field : {glyph.x, glyph.y, glyph.width, glyph.height, glyph.before, glyph.after}) {
        line += ',' + std::to_string(field);
    }
    return line + "\n";
}

} // namespace

std::string WriteEngineFont(EngineFontSize size, const std::string& texturePath) {
    const EngineFontLayout& layout = size == EngineFontSize::Small ? kSmall : kLarge;
    FontRequest request;
    request.fontPath = FontPath(layout.semibold);
    request.pixelSize = layout.pixelSize;
    request.cellHeight = layout.glyphHeight;
    request.pictureWidth = layout.textureWidth;
    request.pictureHeight = layout.textureHeight;
    request.extras = {kEmDashGlyph};
    const GlyphAtlas atlas = BuildGlyphAtlas(request);
    if (!WritePng(atlas.picture.get(), texturePath)) {
        throw std::runtime_error("cannot write " + texturePath);
    }
    std::string description = "[HGEFONT]\nBitmap=" + std::string(layout.bitmapName) + "\n\n";
    for (const PackedGlyph& glyph : atlas.glyphs) {
        description += CharLine(glyph);
    }
    return description;
}

} // namespace assetgen
