// Contact sheet of the controller's pictures, composed from the generated files the way the controller shows
// them (black ground, integer blending, screen-format colours) and enlarged so every pixel can be judged.
#include "tools/assetgen/ContactSheet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "core/ByteOrder.h"
#include "tools/assetgen/Artwork.h"
#include "tools/assetgen/ControllerPictures.h"
#include "tools/assetgen/GlyphAtlas.h"
#include "tools/assetgen/Outputs.h"

namespace assetgen {

namespace {

// Composes the generated raw pixel files into small RGB canvases and paints those, enlarged, onto
// one cairo sheet that is saved as a PNG. ReadFile checks every file's length first, and the later
// pointer arithmetic relies on that check because the blending code has no bounds checks.
// BlendPicture, DrawControllerText and ScreenCanvas fill a Canvas; Show turns it into a cairo
// surface and scales it into place. Blend order matters: ground first, then icon, then badge. Both
// public functions follow this path and differ in which pictures they combine and how they lay
// them out.
constexpr int kSheetWidth = 1240;
constexpr int kSheetHeight = 2080;
constexpr int kMargin = 24;
constexpr int kGap = 8;

// A file that cannot be opened yields no bytes, so it fails the same size check as a truncated one
// and is reported as holding 0 bytes.
Bytes ReadFile(const std::filesystem::path& folder, const char* name, std::size_t expectedSize) {
    std::ifstream file(folder / name, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() != expectedSize) {
        throw std::runtime_error(std::string(name) + " holds " + std::to_string(bytes.size()) +
                                 " bytes, expected " + std::to_string(expectedSize));
    }
    return bytes;
}

// An RGB picture as the controller composes it: 3 bytes a pixel, starting black.
struct Canvas {
    // The cast comes before the multiplication so that the size is computed as size_t, and the
    // vector's zero fill is what makes the canvas black.
    Canvas(int width, int height)
        : width(width), height(height), rgb(static_cast<std::size_t>(width) * height * 3) {}
    int width, height;
    // Rows run top to bottom without padding: pixel (x, y) starts at (y * width + x) * 3.
    Bytes rgb;
};

// The controller's blend: each product divided with the remainder dropped, the sum limited to 255.
void BlendOver(const std::uint8_t* source, std::uint8_t* canvas, int count) {
    for (int pixel = 0; pixel < count; ++pixel, source += 4, canvas += 3) {
        const unsigned alpha = source[3];
        for (int channel = 0; channel < 3; ++channel) {
            // Source colours are taken as not premultiplied, and the two weights add up to 255.
            // Source 200 at alpha 128 over 100 gives 25600 / 255 = 100 plus 12700 / 255 = 49, so
            // 149, where a single division of the sum would give 150. Alpha 0 leaves the canvas
            // unchanged and alpha 255 replaces it.
            const unsigned value = source[channel] * alpha / 255 + canvas[channel] * (255 - alpha) / 255;
            canvas[channel] = static_cast<std::uint8_t>(std::min(255u, value));
        }
    }
}

// Blends a whole RGBA picture of the canvas's width at row offset zero, or a smaller one at (x, y).
void BlendPicture(Canvas& canvas, const std::uint8_t* rgba, int width, int height, int x, int y) {
    // Nothing is clipped, so x + width and y + height must stay within the canvas. A 24 x 24 badge
    // at (3, 26) ends at column 26 and row 49 of a 54 x 54 tile, and its first byte is (26 * 54 +
    // 3) * 3 = 4221.
    for (int row = 0; row < height; ++row) {
        BlendOver(rgba + static_cast<std::size_t>(row) * width * 4,
                  canvas.rgb.data() + (static_cast<std::size_t>(y + row) * canvas.width + x) * 3, width);
    }
}

// One glyph table serves both colours, because the two font pictures hold their glyphs at the same
// places. The table is indexed by character code minus kFirstCode.
struct ControllerFont {
    Bytes white, orange;
    PackedGlyph glyphs[kGlyphCount];
    int ellipsisWidth = 0;
};

// Text on a name picture as the controller draws it: cut with "..." before it reaches column 154.
void DrawControllerText(Canvas& canvas, const ControllerFont& font, const Bytes& picture, int x, int y,
                        const std::string& text) {
    // Source rows step by the font picture's width and target rows by the canvas's. The records
    // carry no vertical offset, so the top row of each glyph lands on y.
    const auto drawGlyph = [&](const PackedGlyph& glyph, int left) {
        for (int row = 0; row < glyph.height; ++row) {
            BlendOver(picture.data() +
                          (static_cast<std::size_t>(glyph.y + row) * kControllerFontSize + glyph.x) * 4,
                      canvas.rgb.data() + (static_cast<std::size_t>(y + row) * canvas.width + left) * 3,
                      glyph.width);
        }
    };
    // Room for the dots is set aside from the start: with a 9 pixel ellipsis the limit is 145.
    const int limit = 154 - font.ellipsisWidth;
    const PackedGlyph& period = font.glyphs['.' - kFirstCode];
    for (char character : text) {
        // Characters outside the font are dropped without moving x. This also keeps the table
        // index below in range.
        if (character < kFirstCode || character > kLastCode) {
            continue;
        }
        const PackedGlyph& glyph = font.glyphs[character - kFirstCode];
        // The test looks at one character at a time, without checking whether the rest of the text
        // would fit before column 154. A last character that reaches the limit is therefore
        // replaced by the dots too.
        if (x + glyph.Advance() >= limit) {
            for (int dot = 0; dot < 3; ++dot) {
                // The dots advance by before and width only. FixPeriodAdvance rejects a negative
                // after space for the period, so leaving it out cannot make the dots wider than
                // measured.
                x += period.before;
                drawGlyph(period, x);
                x += period.width;
            }
            return;
        }
        x += glyph.before;
        drawGlyph(glyph, x);
        x += glyph.width + glyph.after;
    }
}

// Copies the canvas into a surface that cairo can paint from; the surface owns its pixels and does
// not depend on the canvas afterwards.
Surface CanvasSurface(const Canvas& canvas) {
    Surface surface = MakeSurface(canvas.width, canvas.height);
    unsigned char* pixels = cairo_image_surface_get_data(surface.get());
    // Cairo decides the distance between rows, so rows are stepped by its stride and not by 4 *
    // width.
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const std::uint8_t* rgb =
                canvas.rgb.data() + (static_cast<std::size_t>(y) * canvas.width + x) * 3;
            // Cairo's 32-bit pixels are words in machine byte order with alpha or unused bits on
            // top. Full opacity makes premultiplied and plain colours equal: (255, 128, 0) becomes
            // 0xFFFF8000.
            const std::uint32_t pixel = 0xFF000000u | (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
            std::memcpy(pixels + static_cast<std::size_t>(y) * stride + 4 * x, &pixel, 4);
        }
    }
    // Cairo has to be told about pixels written behind its back, or it may go on using cached
    // contents.
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// Reverses the packing done by AppendScreenPixels; the source must hold width * height * 2 bytes.
Canvas ScreenCanvas(const std::uint8_t* screen, int width, int height) {
    Canvas canvas(width, height);
    for (int pixel = 0; pixel < width * height; ++pixel) {
        const unsigned value = core::ReadBe16(screen, static_cast<std::size_t>(pixel) * 2);
        // Five bits of red, six of green, five of blue: 0xFD20 splits into 31, 41 and 0.
        const unsigned red = value >> 11, green = (value >> 5) & 0x3F, blue = value & 0x1F;
        // The top bits are repeated in the low ones so that the full range is reached: red 31
        // becomes 248 | 7 = 255, where a plain shift would stop at 248. Green 41 becomes 164 | 2 =
        // 166.
        canvas.rgb[pixel * 3] = static_cast<std::uint8_t>((red << 3) | (red >> 2));
        canvas.rgb[pixel * 3 + 1] = static_cast<std::uint8_t>((green << 2) | (green >> 4));
        canvas.rgb[pixel * 3 + 2] = static_cast<std::uint8_t>((blue << 3) | (blue >> 2));
    }
    return canvas;
}

// A canvas enlarged with hard pixel edges at (x, y).
void Show(cairo_t* context, const Canvas& canvas, double x, double y, int scale) {
    Surface surface = CanvasSurface(canvas);
    // Saving and restoring keeps this translation and scale from piling up on the next picture.
    cairo_save(context);
    // Translating before scaling keeps x and y in sheet pixels; the other way round they would be
    // multiplied by the scale.
    cairo_translate(context, x, y);
    cairo_scale(context, scale, scale);
    cairo_set_source_surface(context, surface.get(), 0, 0);
    // The filter belongs to the current source pattern, so it must be set after the source and
    // before painting. Cairo's default filter would blur the pixel edges.
    cairo_pattern_set_filter(cairo_get_source(context), CAIRO_FILTER_NEAREST);
    cairo_paint(context);
    cairo_restore(context);
}

// Cairo places text by its baseline, so the 15 added to y makes y roughly the top of the line.
void Label(cairo_t* context, double x, double y, const std::string& text) {
    SelectFace(context, TextFace(true), 15);
    SetColour(context, Rgb(kTextGrey));
    cairo_move_to(context, x, y + 15);
    cairo_show_text(context, text.c_str());
}

ControllerFont LoadFont(const std::filesystem::path& folder) {
    ControllerFont font;
    const std::size_t pictureBytes = kControllerFontSize * kControllerFontSize * 4;
    font.white = ReadFile(folder, kControllerFontWhiteFile, pictureBytes);
    font.orange = ReadFile(folder, kControllerFontOrangeFile, pictureBytes);
    const Bytes records = ReadFile(folder, kControllerGlyphsFile, kGlyphCount * kGlyphRecordFields * 4);
    for (int index = 0; index < kGlyphCount; ++index) {
        const auto field = [&](int number) {
            // Before and after spaces can be negative. GlyphRecords stores them as unsigned words,
            // and the cast back to int restores the sign: FF FF FF FF reads as -1.
            return static_cast<int>(
                core::ReadLe32(records.data(), (index * kGlyphRecordFields + number) * 4));
        };
        // The code is not stored in the file but follows from the record's position. The fields
        // must be read in the order in which GlyphRecords writes them.
        font.glyphs[index] = {kFirstCode + index, field(0), field(1), field(2), field(3), field(4), field(5)};
    }
    const PackedGlyph& period = font.glyphs['.' - kFirstCode];
    // Measured from the loaded record and not taken from kControllerEllipsisWidth, so the sheet
    // shows what the files really give.
    font.ellipsisWidth = 3 * period.Advance();
    return font;
}

} // namespace

bool WriteControllerContactSheet(const std::string& generatedFolder, const std::string& sheetPath) {
    const std::filesystem::path folder(generatedFolder);
    const std::size_t tileBytes = kTileSize * kTileSize * 4;
    // All files are read before anything is drawn, so a missing or wrongly sized one throws before
    // a folder or sheet is created.
    const Bytes tilesNormal = ReadFile(folder, kSlotTilesNormalFile, tileBytes * kTileCount);
    const Bytes tilesHighlighted = ReadFile(folder, kSlotTilesHighlightedFile, tileBytes * kTileCount);
    const Bytes icons = ReadFile(folder, kFeatureIconsFile, tileBytes * kFeatureCount);
    const Bytes badges = ReadFile(folder, kBadgeOverlaysFile, kBadgeSize * kBadgeSize * 4 * kBadgeCount);
    // Banners are in screen format, two bytes a pixel and no alpha, unlike the four-byte RGBA
    // pictures.
    const std::size_t bannerBytes = kBannerWidth * kBannerHeight * 2;
    const Bytes banners = ReadFile(folder, kFeatureBannersFile, bannerBytes * kBannerFeatures.size());
    const std::size_t frameBytes = kComboFrameWidth * kComboFrameHeight * 4;
    const Bytes frames = ReadFile(folder, kComboFramesFile, frameBytes * 2);
    const ControllerFont font = LoadFont(folder);

    Surface sheet = MakeSurface(kSheetWidth, kSheetHeight);
    Context owner = MakeContext(sheet.get());
    cairo_t* context = owner.get();
    SetColour(context, Rgb(kGraphite));
    cairo_paint(context);

    // Running top of the next section; each section, including the tileRows lambda, moves it down
    // past what it drew.
    double y = kMargin;
    const auto tileRows = [&](const Bytes& tiles, const char* title) {
        Label(context, kMargin, y, title);
        y += 24;
        for (int colour = 0; colour < kTileCount; ++colour) {
            Canvas canvas(kTileSize, kTileSize);
            BlendPicture(canvas, tiles.data() + tileBytes * colour, kTileSize, kTileSize, 0, 0);
            // Nine tiles a row at a pitch of 2 * 54 + 8 = 116: tile 13 goes to column 4 of the
            // second row, at x = 24 + 4 * 116 = 488.
            Show(context, canvas, kMargin + (colour % 9) * (2 * kTileSize + kGap),
                 y + (colour / 9) * (2 * kTileSize + kGap), 2);
        }
        // Allows for exactly two rows, which is what 18 tiles take.
        y += 2 * (2 * kTileSize + kGap) + 12;
    };
    tileRows(tilesNormal, "Slot tiles 0-17, normal (x2)");
    tileRows(tilesHighlighted, "Slot tiles 0-17, highlighted (x2)");

    Label(context, kMargin, y, "Feature icons 0-9 on black, on tile 0 and on the lightest tile, 7 (x2)");
    y += 24;
    for (int row = 0; row < 3; ++row) {
        for (int feature = 0; feature < kFeatureCount; ++feature) {
            Canvas canvas(kTileSize, kTileSize);
            // Row 0 keeps the canvas's black ground, row 1 uses tile 0 and row 2 uses tile 7.
            if (row > 0) {
                BlendPicture(canvas, tilesNormal.data() + tileBytes * (row == 1 ? 0 : 7), kTileSize,
                             kTileSize, 0, 0);
            }
            BlendPicture(canvas, icons.data() + tileBytes * feature, kTileSize, kTileSize, 0, 0);
            Show(context, canvas, kMargin + feature * (2 * kTileSize + kGap), y, 2);
        }
        y += 2 * kTileSize + kGap;
    }
    y += 12;

    Label(context, kMargin, y,
          "Slot pictures with badges 0-4 over their ground (rows 26-49, columns 3-26) (x3)");
    y += 24;
    for (int badge = 0; badge < kBadgeCount; ++badge) {
        // Spreads the samples over the sets: badges 0 to 4 get tiles 0, 4, 8, 12, 16 and icons 2,
        // 5, 8, 1, 4. A sixth badge would ask for tile 20, beyond the 18 there are.
        const int colour = badge * 4;
        const int feature = (badge * 3 + 2) % kFeatureCount;
        Canvas canvas(kTileSize, kTileSize);
        BlendPicture(canvas, tilesNormal.data() + tileBytes * colour, kTileSize, kTileSize, 0, 0);
        BlendPicture(canvas, icons.data() + tileBytes * feature, kTileSize, kTileSize, 0, 0);
        BlendPicture(canvas, badges.data() + kBadgeSize * kBadgeSize * 4 * badge, kBadgeSize, kBadgeSize,
                     kBadgeColumn, kBadgeRow);
        Show(context, canvas, kMargin + badge * (3 * kTileSize + kGap), y, 3);
    }
    for (int badge = 0; badge < kBadgeCount; ++badge) {
        Canvas canvas(kBadgeSize, kBadgeSize);
        BlendPicture(canvas, badges.data() + kBadgeSize * kBadgeSize * 4 * badge, kBadgeSize, kBadgeSize, 0,
                     0);
        // The bare badges stand to the right of the five slots, from x = 24 + 5 * 170 + 16 = 890,
        // three to a row. Two rows take 152 pixels and so fit beside the 162 pixel slots.
        Show(context, canvas,
             kMargin + 5 * (3 * kTileSize + kGap) + 16 + (badge % 3) * (3 * kBadgeSize + kGap),
             y + (badge / 3) * (3 * kBadgeSize + kGap), 3);
    }
    y += 3 * kTileSize + 20;

    Label(context, kMargin, y, "Feature banners (screen format, decoded) for features 0 1 2 3 5 6 7 9 (x3)");
    y += 24;
    for (std::size_t banner = 0; banner < kBannerFeatures.size(); ++banner) {
        const Canvas canvas =
            ScreenCanvas(banners.data() + bannerBytes * banner, kBannerWidth, kBannerHeight);
        Show(context, canvas, kMargin + (banner % 3) * (3 * kBannerWidth + kGap),
             y + (banner / 3) * (3 * kBannerHeight + kGap), 3);
    }
    // Eight banners in three columns need three rows; the last row is only partly filled.
    y += 3 * (3 * kBannerHeight + kGap) + 12;

    Label(context, kMargin, y, "Combo name pictures, grey and orange frames, with an ellipsis cut (x3)");
    y += 24;
    const char* names[2][2] = {{"Street Brawler IV", "Dragon Uppercut into Spinning Kick"},
                               {"Space Racer", "Boost Start"}};
    for (int frame = 0; frame < 2; ++frame) {
        Canvas canvas(kComboFrameWidth, kComboFrameHeight);
        // The upper line starts right of the frame's cut corner, which runs from (13, 1) to (1,
        // 13); the lower line starts beneath it and can begin further left.
        DrawControllerText(canvas, font, font.orange, 18, 3, names[frame][0]);
        DrawControllerText(canvas, font, font.white, 7, 16, names[frame][1]);
        // The frame is blended after the text, so its outline lies on top wherever the two meet.
        BlendPicture(canvas, frames.data() + frameBytes * frame, kComboFrameWidth, kComboFrameHeight, 0, 0);
        Show(context, canvas, kMargin + frame * (3 * kComboFrameWidth + 2 * kGap), y, 3);
    }
    y += 3 * kComboFrameHeight + 20;

    Label(context, kMargin, y,
          "Controller text, ellipsis " + std::to_string(font.ellipsisWidth) + " px (x3)");
    y += 24;
    const char* lines[] = {"Quick brown fox, 0123456789!", "The quick brown fox jumps over the lazy dog"};
    for (int line = 0; line < 2; ++line) {
        // The canvas is exactly one glyph cell high, so a glyph taller than kControllerGlyphHeight
        // would write past its end.
        Canvas canvas(kComboFrameWidth, kControllerGlyphHeight);
        DrawControllerText(canvas, font, font.white, 0, 0, lines[line]);
        Show(context, canvas, kMargin + line * (3 * kComboFrameWidth + 2 * kGap), y, 3);
    }
    y += 3 * kControllerGlyphHeight + 20;

    Label(context, kMargin, y, "Controller font pictures, white and orange, 128 x 128 (x3)");
    y += 24;
    for (int picture = 0; picture < 2; ++picture) {
        Canvas canvas(kControllerFontSize, kControllerFontSize);
        BlendPicture(canvas, (picture == 0 ? font.white : font.orange).data(), kControllerFontSize,
                     kControllerFontSize, 0, 0);
        Show(context, canvas, kMargin + picture * (3 * kControllerFontSize + 2 * kGap), y, 3);
    }
    y += 3 * kControllerFontSize;
    // The sheet's height is fixed, and content beyond it is cut off with only this warning; the
    // file is still written. With the present sizes y ends at 2045 of 2080, so a new section needs
    // a larger kSheetHeight.
    if (y > kSheetHeight) {
        std::fprintf(stderr, "contact sheet content runs to %d of %d rows\n", static_cast<int>(y),
                     kSheetHeight);
    }
    // Failing to create the folder throws, whereas a failed PNG write comes back as false.
    std::filesystem::create_directories(std::filesystem::path(sheetPath).parent_path());
    return WritePng(sheet.get(), sheetPath);
}

bool WriteBadgeContactSheet(const std::string& generatedFolder, const std::string& sheetPath) {
    const std::filesystem::path folder(generatedFolder);
    const std::size_t tileBytes = kTileSize * kTileSize * 4;
    const std::size_t badgeBytes = kBadgeSize * kBadgeSize * 4;
    const Bytes tilesNormal = ReadFile(folder, kSlotTilesNormalFile, tileBytes * kTileCount);
    const Bytes tilesHighlighted = ReadFile(folder, kSlotTilesHighlightedFile, tileBytes * kTileCount);
    const Bytes icons = ReadFile(folder, kFeatureIconsFile, tileBytes * kFeatureCount);
    const Bytes badges = ReadFile(folder, kBadgeOverlaysFile, badgeBytes * kBadgeCount);

    constexpr int kScale = 2, kLabelWidth = 84, kHeaderHeight = 48;
    constexpr int kCell = kScale * kTileSize + kGap;
    constexpr int kColumns = 2 * (kBadgeCount + 1); // per tile: the bare slot, then each badge
    // This sheet is sized from its content: with 18 tiles and 5 badges, 1532 x 2184. The last kGap
    // in the width pays for the shift of the highlighted half.
    Surface sheet = MakeSurface(kMargin * 2 + kLabelWidth + kColumns * kCell + kGap,
                                kMargin * 2 + kHeaderHeight + kTileCount * kCell);
    Context owner = MakeContext(sheet.get());
    cairo_t* context = owner.get();
    SetColour(context, Rgb(kGraphite));
    cairo_paint(context);
    Label(context, kMargin, kMargin,
          "Every slot tile with each badge where the slot shows it (x2): normal, then highlighted; "
          "no badge, white 1, white 2, tick, orange 1, orange 2");
    for (int colour = 0; colour < kTileCount; ++colour) {
        const double y = kMargin + kHeaderHeight + colour * kCell;
        Label(context, kMargin, y + kScale * kTileSize / 2.0 - 10, "colour " + std::to_string(colour));
        // Every feature's icon comes under a badge on some row.
        const int feature = colour % kFeatureCount;
        for (int column = 0; column < kColumns; ++column) {
            // Columns 0 to 5 are normal and 6 to 11 highlighted. Within each half the first column
            // gives badge -1, the bare slot: column 6 gives -1 and column 8 gives badge 1.
            const bool highlighted = column > kBadgeCount;
            const int badge = column % (kBadgeCount + 1) - 1;
            Canvas canvas(kTileSize, kTileSize);
            // Both choices are existing Bytes objects, so the conditional picks one by reference
            // and no tile data is copied.
            BlendPicture(canvas, (highlighted ? tilesHighlighted : tilesNormal).data() + tileBytes * colour,
                         kTileSize, kTileSize, 0, 0);
            BlendPicture(canvas, icons.data() + tileBytes * feature, kTileSize, kTileSize, 0, 0);
            if (badge >= 0) {
                BlendPicture(canvas, badges.data() + badgeBytes * badge, kBadgeSize, kBadgeSize, kBadgeColumn,
                             kBadgeRow);
            }
            Show(context, canvas, kMargin + kLabelWidth + column * kCell + (highlighted ? kGap : 0), y,
                 kScale);
        }
    }
    std::filesystem::create_directories(std::filesystem::path(sheetPath).parent_path());
    return WritePng(sheet.get(), sheetPath);
}

} // namespace assetgen
