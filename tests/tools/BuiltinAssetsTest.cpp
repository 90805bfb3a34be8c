// The generated assets as the executable carries them: sizes, counts, formats and the places other code
// relies on.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/BuiltinAssets.h"
#include "data/SpriteRects.h"
#include "engine/RunLengthPicture.h"

namespace {

// Holds the generated assets to the numbers that drawing code depends on. Sprite rectangles are
// compared with the sheet's bounds, with each other and with a table of sizes. The sheet itself
// goes through the engine's run-length decoder, and the font textures through SDL_image. Font
// descriptions are parsed into records keyed by character code, which are then measured against
// their texture. The controller's pictures are raw arrays, so their tests compute byte offsets and
// probe chosen pixels. Each test fetches its own data and none depends on another having run.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SdlSurface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The stream reads the bytes in place, so they must stay alive until the load returns. The final 1
// makes SDL_image close the stream even when decoding fails. A failed load gives an empty pointer,
// which the caller has to test before using it.
SdlSurface DecodePng(data::Bytes bytes) {
    return SdlSurface(IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
}

// Right and bottom edges are exclusive, so rectangles that merely touch do not overlap: with x 0
// and width 54 beside x 54, the test 54 < 54 is false.
bool Overlap(const data::SpriteRect& a, const data::SpriteRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(SpriteSheet, RectanglesLieInsideTheSheetWithoutOverlapping) {
    for (int index = 0; index < data::kSpriteCount; ++index) {
        const data::SpriteRect& rect = data::kSpriteRects[index];
        SCOPED_TRACE("sprite " + std::to_string(index));
        EXPECT_GT(rect.w, 0);
        EXPECT_GT(rect.h, 0);
        EXPECT_GE(rect.x, 0);
        EXPECT_GE(rect.y, 0);
        EXPECT_LE(rect.x + rect.w, data::kSheetWidth);
        EXPECT_LE(rect.y + rect.h, data::kSheetHeight);
        // Starting after the current sprite compares each pair once and never a sprite with
        // itself.
        for (int other = index + 1; other < data::kSpriteCount; ++other) {
            EXPECT_FALSE(Overlap(rect, data::kSpriteRects[other])) << "overlaps sprite " << other;
        }
    }
}

TEST(SpriteSheet, SpritesHaveTheirFixedSizes) {
    // Both ends are inclusive: {38, 40, 129, 43} stands for the three sprites 38, 39 and 40.
    struct SizeRun {
        int first, last, w, h;
    };
    // The runs follow one another without gap or repeat from 0 to 206. Keep them so when adding
    // sprites, because the total below is only a count and does not look at which indices were
    // visited.
    const SizeRun runs[] = {
        {0, 35, 54, 54},      {36, 36, 140, 98},     {37, 37, 305, 209},  {38, 40, 129, 43},
        {41, 41, 16, 16},     {42, 45, 22, 22},      {46, 46, 270, 220},  {47, 48, 92, 72},
        {49, 49, 220, 16},    {50, 67, 27, 30},      {68, 68, 14, 94},    {69, 72, 24, 24},
        {73, 90, 54, 54},     {91, 91, 24, 24},      {92, 93, 54, 54},    {94, 96, 38, 39},
        {97, 99, 67, 51},     {100, 100, 1024, 600}, {101, 103, 78, 34},  {104, 106, 59, 51},
        {107, 109, 23, 23},   {110, 110, 447, 184},  {111, 113, 32, 32},  {114, 114, 60, 60},
        {115, 115, 518, 331}, {116, 117, 349, 39},   {118, 118, 29, 99},  {119, 121, 30, 30},
        {122, 127, 23, 23},   {128, 130, 54, 34},    {131, 131, 133, 31}, {132, 134, 97, 34},
        {135, 137, 68, 51},   {138, 141, 12, 12},    {142, 142, 147, 17}, {143, 143, 210, 16},
        {144, 144, 153, 17},  {145, 145, 281, 17},   {146, 146, 271, 16}, {147, 147, 153, 16},
        {148, 148, 97, 16},   {149, 149, 165, 16},   {150, 150, 165, 17}, {151, 151, 186, 16},
        {152, 152, 231, 16},  {153, 154, 447, 114},  {155, 157, 32, 32},  {158, 193, 44, 48},
        {194, 197, 56, 56},   {198, 206, 96, 32},
    };
    int covered = 0;
    for (const SizeRun& run : runs) {
        for (int index = run.first; index <= run.last; ++index, ++covered) {
            EXPECT_EQ(data::kSpriteRects[index].w, run.w) << "sprite " << index;
            EXPECT_EQ(data::kSpriteRects[index].h, run.h) << "sprite " << index;
        }
    }
    // The runs add up to 207, so a sprite added to the sheet without a size here fails the test.
    EXPECT_EQ(covered, data::kSpriteCount);
    // The background is the whole window at the sheet's origin.
    EXPECT_EQ(data::kSpriteRects[100].x, 0);
    EXPECT_EQ(data::kSpriteRects[100].y, 0);
}

TEST(SpriteSheet, FrameSourcesAreThreeBordersSquare) {
    // Each pair is a sprite and its border width. A side of three borders leaves a middle as wide
    // as each border: sprite 114 is 60 pixels, which is 20 + 20 + 20. A change to one of these
    // sizes has to be made in the size table as well.
    const std::pair<int, int> frameSources[] = {{114, 20}, {119, 10}, {121, 10}, {120, 10}};
    for (const auto& [sprite, border] : frameSources) {
        EXPECT_EQ(data::kSpriteRects[sprite].w, 3 * border) << "sprite " << sprite;
        EXPECT_EQ(data::kSpriteRects[sprite].h, 3 * border) << "sprite " << sprite;
    }
}

TEST(SpriteSheet, DecodesToTheSheetSizeWithTransparentAndOpaqueParts) {
    const data::Bytes bytes = data::SpriteSheet();
    const auto sheet = engine::DecodeRunLengthPicture(bytes.data(), bytes.size());
    // Stops the test here on failure, since the lines below dereference the result.
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->width, data::kSheetWidth);
    EXPECT_EQ(sheet->height, data::kSheetHeight);
    // Alpha is the top byte of the 32-bit pixel, so 0xFF000000 gives 255.
    const auto alpha = [](std::uint32_t argb) { return argb >> 24; };
    // Both extremes are required, because a sheet that lost its alpha on the way would come out
    // with one value throughout.
    EXPECT_TRUE(
        std::any_of(sheet->pixels.begin(), sheet->pixels.end(), [&](auto p) { return alpha(p) == 0; }));
    EXPECT_TRUE(
        std::any_of(sheet->pixels.begin(), sheet->pixels.end(), [&](auto p) { return alpha(p) == 255; }));
    // Cut short or padded, it is no picture.
    EXPECT_FALSE(engine::DecodeRunLengthPicture(bytes.data(), bytes.size() - 1));
    // The copy gives room for one more byte while leaving the real data unchanged. The decoder
    // must therefore notice leftover input and not just stop once the picture is full.
    std::vector<std::uint8_t> padded(bytes.begin(), bytes.end());
    padded.push_back(0);
    EXPECT_FALSE(engine::DecodeRunLengthPicture(padded.data(), padded.size()));
}

// Window fonts

struct CharRecord {
    // Field order follows the numbers on a line. The pen moves by before + w + after, so the two
    // spacings count towards the advance but not towards the rectangle in the texture.
    int x, y, w, h, before, after;
};

// Reads "Char=" lines in both of the format's forms: a quoted character or a two-digit hex code.
std::map<int, CharRecord> ParseCharLines(const std::string& description, std::vector<std::string>& errors) {
    // An ordered map, so the caller can check the lowest and highest codes from its two ends.
    std::map<int, CharRecord> records;
    std::size_t start = 0;
    while (start < description.size()) {
        std::size_t end = description.find('\n', start);
        // A last line without a newline still counts. The start then moves past the end of the
        // text, which ends the loop.
        if (end == std::string::npos) {
            end = description.size();
        }
        const std::string line = description.substr(start, end - start);
        start = end + 1;
        if (line.rfind("Char=", 0) != 0) {
            continue;
        }
        int code = -1;
        std::size_t numbersAt = 0;
        // Only the positions of the quotes are tested, so a quote or a comma may itself be the
        // quoted character. In Char="A",1,2 the letter is at 6 and the numbers begin with the
        // comma at 8.
        if (line.size() > 8 && line[5] == '"' && line[7] == '"') {
            // Without the cast, a byte above 127 would become a negative code where char is
            // signed.
            code = static_cast<unsigned char>(line[6]);
            numbersAt = 8;
        } else {
            // In Char=97,1,2 the digits at 5 and 6 give 0x97, which is 151, and the comma is at 7.
            // Text that is not hexadecimal makes stoi throw, which fails the test instead of
            // adding an entry to the errors.
            code = std::stoi(line.substr(5, 2), nullptr, 16);
            numbersAt = 7;
        }
        CharRecord record{};
        // The format opens with a comma because both forms leave the position on it. Fewer than
        // six numbers reject the whole line, so no half-filled record reaches the map.
        if (std::sscanf(line.c_str() + numbersAt, ",%d,%d,%d,%d,%d,%d", &record.x, &record.y, &record.w,
                        &record.h, &record.before, &record.after) != 6) {
            errors.push_back(line);
            continue;
        }
        // The first record for a code is kept and the later one is reported.
        if (!records.emplace(code, record).second) {
            errors.push_back("repeated: " + line);
        }
    }
    return records;
}

// One window font with what is expected of it: the line naming its bitmap, the height shared by
// its glyphs, and the size of its texture.
struct FontCase {
    const char* name;
    data::Bytes description;
    data::Bytes texture;
    const char* bitmapLine;
    int glyphHeight, textureWidth, textureHeight;
};

TEST(WindowFonts, DescriptionsHoldTheirGlyphsInsideTheirTextures) {
    const FontCase fonts[] = {
        {"small", data::SmallFontDescription(), data::SmallFontTexture(), "Bitmap=myriad_16s.png", 22, 256,
         128},
        {"large", data::LargeFontDescription(), data::LargeFontTexture(), "Bitmap=myriad_20s.png", 27, 256,
         256},
    };
    for (const FontCase& font : fonts) {
        SCOPED_TRACE(font.name);
        // Pointer and length are both given, so the text needs no terminating zero.
        const std::string description(reinterpret_cast<const char*>(font.description.data()),
                                      font.description.size());
        EXPECT_EQ(description.rfind("[HGEFONT]\n", 0), 0u);
        // The newlines on both sides demand the whole line, not a longer name that merely contains
        // it.
        EXPECT_NE(description.find(std::string("\n") + font.bitmapLine + "\n"), std::string::npos);

        const SdlSurface texture = DecodePng(font.texture);
        ASSERT_NE(texture, nullptr) << IMG_GetError();
        EXPECT_EQ(texture->w, font.textureWidth);
        EXPECT_EQ(texture->h, font.textureHeight);
        // A mask of zero would mean that the decoded texture has no alpha channel of its own.
        EXPECT_NE(texture->format->Amask, 0u);

        std::vector<std::string> errors;
        const std::map<int, CharRecord> records = ParseCharLines(description, errors);
        // The message is evaluated only when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();
        ASSERT_EQ(records.size(), 96u); // 32 to 126, and the em dash at 0x97
        EXPECT_EQ(records.begin()->first, 32);
        // The second highest code is the 95th of 96. As 95 distinct codes from 32 to 126 fill that
        // range exactly, these checks together prove that none is missing.
        EXPECT_EQ(std::prev(records.end(), 2)->first, 126);
        EXPECT_EQ(records.rbegin()->first, 0x97);
        for (const auto& [code, record] : records) {
            SCOPED_TRACE("code " + std::to_string(code));
            EXPECT_EQ(record.h, font.glyphHeight);
            EXPECT_GE(record.x, 0);
            EXPECT_GE(record.y, 0);
            EXPECT_LE(record.x + record.w, font.textureWidth);
            EXPECT_LE(record.y + record.h, font.textureHeight);
            EXPECT_GT(record.before + record.w + record.after, 0);
        }
        // The widest glyph must not be narrower than the narrowest: a font whose cells all collapsed would
        // pass the rectangle checks above.
        EXPECT_GT(records.at('W').w, records.at('i').w);
    }
}

// The controller's pictures

TEST(ControllerPictures, ArraysHaveTheirExactSizes) {
    // Sizes are count x width x height x 4 bytes per pixel: five badges of 24 x 24 take 11520
    // bytes. The pixel tests below index by these same dimensions without checking bounds, so a
    // changed picture size must be changed there too.
    const struct {
        const char* name;
        data::Bytes bytes;
        std::size_t expected;
    } pictures[] = {
        {"slot tiles", data::SlotTilesNormal(), 18u * 54 * 54 * 4},
        {"highlighted slot tiles", data::SlotTilesHighlighted(), 18u * 54 * 54 * 4},
        {"feature icons", data::FeatureIcons(), 10u * 54 * 54 * 4},
        {"badges", data::BadgeOverlays(), 5u * 24 * 24 * 4},
        {"combo frames", data::ComboFrames(), 2u * 156 * 32 * 4},
        {"white font", data::ControllerFontWhite(), 128u * 128 * 4},
        {"orange font", data::ControllerFontOrange(), 128u * 128 * 4},
    };
    for (const auto& picture : pictures) {
        EXPECT_EQ(picture.bytes.size(), picture.expected) << picture.name;
    }
}

TEST(ControllerPictures, BannersExistForEveryFeatureButRemappingAndCustomImage) {
    std::set<std::vector<std::uint8_t>> distinct;
    // The range runs one past each end on purpose: -1 and 10 must give an empty banner.
    for (int feature = -1; feature <= 10; ++feature) {
        const data::Bytes banner = data::FeatureBanner(feature);
        const bool hasBanner = feature >= 0 && feature <= 9 && feature != 4 && feature != 8;
        // A banner has two bytes per pixel: 116 columns x 22 rows x 2 = 5104.
        EXPECT_EQ(banner.size(), hasBanner ? 5104u : 0u) << "feature " << feature;
        if (hasBanner) {
            // White on black: the first pixel of the last column is black, and some pixel is white.
            EXPECT_EQ(banner[115 * 2], 0);
            bool white = false;
            for (std::size_t offset = 0; offset < banner.size(); offset += 2) {
                // With both bytes 0xFF all sixteen bits are set, so the byte order does not
                // matter.
                white = white || (banner[offset] == 0xFF && banner[offset + 1] == 0xFF);
            }
            EXPECT_TRUE(white) << "feature " << feature;
            distinct.emplace(banner.begin(), banner.end());
        }
    }
    // Ten features less 4 and 8 leave eight. The set keeps equal banners once, so two features
    // sharing a picture would lower the count.
    EXPECT_EQ(distinct.size(), 8u);
}

// One pixel of an RGBA picture inside an array of same-sized pictures.
std::array<std::uint8_t, 4> Pixel(data::Bytes pictures, int size, int picture, int x, int y) {
    // Whole pictures are skipped first, then rows, then columns. For size 24, picture 1, x 6, y 17
    // this is (576 + 408 + 6) * 4 = 3960. Pictures must be square, and the caller keeps the
    // coordinates in range.
    const std::size_t offset = (static_cast<std::size_t>(picture) * size * size + y * size + x) * 4;
    return {pictures[offset], pictures[offset + 1], pictures[offset + 2], pictures[offset + 3]};
}

// Runs from 0 to 765 and ignores alpha, so it suits comparisons between opaque places.
int Brightness(const std::array<std::uint8_t, 4>& pixel) {
    return pixel[0] + pixel[1] + pixel[2];
}

TEST(ControllerPictures, TilesAreRoundedAndHighlightedTilesLighterWithAWhiteRim) {
    for (int colour = 0; colour < 18; ++colour) {
        SCOPED_TRACE("colour " + std::to_string(colour));
        EXPECT_EQ(Pixel(data::SlotTilesNormal(), 54, colour, 0, 0)[3], 0);
        EXPECT_EQ(Pixel(data::SlotTilesHighlighted(), 54, colour, 53, 53)[3], 0);
        EXPECT_EQ(Pixel(data::SlotTilesNormal(), 54, colour, 27, 27)[3], 255);
        EXPECT_EQ(Pixel(data::SlotTilesNormal(), 54, colour, 27, 2)[3], 255);
        const auto rim = Pixel(data::SlotTilesHighlighted(), 54, colour, 27, 1);
        EXPECT_EQ(rim, (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
        int normal = 0;
        int highlighted = 0;
        // The column stops short of the top and bottom edges, so the white rim cannot make a
        // highlighted tile pass: its fill has to be lighter. Sums are compared, so single pixels
        // may differ either way.
        for (int y = 8; y < 46; ++y) {
            normal += Brightness(Pixel(data::SlotTilesNormal(), 54, colour, 27, y));
            highlighted += Brightness(Pixel(data::SlotTilesHighlighted(), 54, colour, 27, y));
        }
        EXPECT_GT(highlighted, normal);
    }
}

TEST(ControllerPictures, IconsAreDistinctWhiteDrawingsOnTransparentGround) {
    std::set<std::vector<std::uint8_t>> distinct;
    const data::Bytes icons = data::FeatureIcons();
    for (int feature = 0; feature < 10; ++feature) {
        SCOPED_TRACE("feature " + std::to_string(feature));
        EXPECT_EQ(Pixel(icons, 54, feature, 0, 0)[3], 0);
        EXPECT_EQ(Pixel(icons, 54, feature, 53, 53)[3], 0);
        int opaqueWhite = 0;
        for (int y = 0; y < 54; ++y) {
            for (int x = 0; x < 54; ++x) {
                // The comparison adds 1 or 0. Only fully opaque pure white counts, which leaves
                // out softened edges.
                opaqueWhite +=
                    Pixel(icons, 54, feature, x, y) == std::array<std::uint8_t, 4>{255, 255, 255, 255};
            }
        }
        EXPECT_GT(opaqueWhite, 60);
        // One icon is 54 * 54 * 4 = 11664 bytes, so feature 2 begins at byte 23328. The whole icon
        // goes into the set, and icons that are byte for byte the same would count once.
        const auto begin = icons.begin() + feature * 54 * 54 * 4;
        distinct.emplace(begin, begin + 54 * 54 * 4);
    }
    EXPECT_EQ(distinct.size(), 10u);
}

TEST(ControllerPictures, BadgesAreWhiteThenOrangeDiscsInADarkRing) {
    for (int badge = 0; badge < 5; ++badge) {
        SCOPED_TRACE("badge " + std::to_string(badge));
        const data::Bytes badges = data::BadgeOverlays();
        EXPECT_EQ(Pixel(badges, 24, badge, 0, 0)[3], 0);
        // Inside the disc, below and left of the mark in its middle.
        const auto disc = Pixel(badges, 24, badge, 6, 17);
        EXPECT_EQ(disc[3], 255);
        EXPECT_EQ(disc[0], 255);
        // Red is 255 in both colours, so blue tells them apart: badges 0 to 2 are white and badges
        // 3 and 4 orange.
        if (badge < 3) {
            EXPECT_EQ(disc[2], 255);
        } else {
            EXPECT_LT(disc[2], 64);
        }
        // The ring that parts the disc from a tile of its own colour, then the light rim outside it.
        const auto ring = Pixel(badges, 24, badge, 2, 13);
        EXPECT_EQ(ring[3], 255);
        EXPECT_LT(ring[0] + ring[1] + ring[2], 3 * 40);
        const auto rim = Pixel(badges, 24, badge, 1, 13);
        // Partly transparent by design: an opaque rim fails as surely as a missing one.
        EXPECT_GT(rim[3], 120);
        EXPECT_LT(rim[3], 230);
    }
}

TEST(ControllerPictures, ComboFramesAreOutlinesWithACutCorner) {
    const data::Bytes frames = data::ComboFrames();
    // The frames are 156 x 32, and the shared pixel helper handles only square pictures. Frame 1
    // at x 78, y 0 starts at (4992 + 78) * 4 = 20280.
    const auto pixel = [&](int frame, int x, int y) {
        const std::size_t offset = (static_cast<std::size_t>(frame) * 156 * 32 + y * 156 + x) * 4;
        return std::array<std::uint8_t, 4>{frames[offset], frames[offset + 1], frames[offset + 2],
                                           frames[offset + 3]};
    };
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(pixel(frame, 0, 0)[3], 0);      // the cut corner
        EXPECT_EQ(pixel(frame, 78, 16)[3], 0);    // the inside, where the text shows through
        EXPECT_EQ(pixel(frame, 153, 16)[3], 0);   // the text's last column stays clear
        EXPECT_EQ(pixel(frame, 78, 0)[3], 255);   // top edge
        EXPECT_EQ(pixel(frame, 155, 16)[3], 255); // right edge
        EXPECT_EQ(pixel(frame, 0, 31)[3], 255);   // bottom-left corner is square
    }
    // This point on the top edge was found opaque in both frames above, so its colour is that of
    // the line.
    const auto grey = pixel(0, 78, 0);
    const auto orange = pixel(1, 78, 0);
    EXPECT_LT(std::abs(grey[0] - grey[2]), 32);
    EXPECT_GT(orange[0], 200);
    EXPECT_LT(orange[2], 64);
}

TEST(ControllerFont, GlyphRecordsLieInsideThePicturesWithHeight15) {
    const auto& glyphs = data::ControllerGlyphs();
    // Index 0 is the space, code 32, and index 94 is the tilde, code 126.
    for (int index = 0; index < 95; ++index) {
        const data::ControllerGlyph& glyph = glyphs[index];
        SCOPED_TRACE("code " + std::to_string(index + 32));
        EXPECT_EQ(glyph.glyphHeight, 15);
        EXPECT_GE(glyph.glyphX, 0);
        EXPECT_GE(glyph.glyphY, 0);
        // Zero width is allowed, as for a glyph without ink. The advance must still be positive,
        // or the next character would land on the same spot.
        EXPECT_GE(glyph.glyphWidth, 0);
        EXPECT_LE(glyph.glyphX + glyph.glyphWidth, 128);
        EXPECT_LE(glyph.glyphY + glyph.glyphHeight, 128);
        EXPECT_GT(glyph.before + glyph.glyphWidth + glyph.after, 0);
    }
    const data::ControllerGlyph& period = glyphs['.' - 32];
    // Each period advances 3 pixels, so an ellipsis made of three is 9 wide.
    EXPECT_EQ(3 * (period.before + period.glyphWidth + period.after), 9);
}

TEST(ControllerFont, WhiteAndOrangeHaveTheirGlyphsAtTheSamePlaces) {
    const data::Bytes white = data::ControllerFontWhite();
    const data::Bytes orange = data::ControllerFontOrange();
    int inked = 0;
    for (std::size_t offset = 0; offset < white.size(); offset += 4) {
        // Equal alpha at each pixel is what lets one set of glyph records serve both pictures. The
        // first difference ends the test, which avoids thousands of repeated failures.
        ASSERT_EQ(white[offset + 3], orange[offset + 3]) << "pixel " << offset / 4;
        // Colour is judged only where the ink is solid. Blue separates the two, at 255 in white
        // and below 64 in orange.
        if (white[offset + 3] == 255) {
            ++inked;
            EXPECT_EQ(white[offset + 2], 255);
            EXPECT_LT(orange[offset + 2], 64);
        }
    }
    EXPECT_GT(inked, 400);
    // Every printable glyph but the space has ink inside its own cell.
    const auto& glyphs = data::ControllerGlyphs();
    for (int code = 33; code <= 126; ++code) {
        const data::ControllerGlyph& glyph = glyphs[code - 32];
        int ink = 0;
        for (int y = glyph.glyphY; y < glyph.glyphY + glyph.glyphHeight; ++y) {
            for (int x = glyph.glyphX; x < glyph.glyphX + glyph.glyphWidth; ++x) {
                // Adds up alpha, so even faint ink counts. A record pointing at an empty part of
                // the picture gives 0.
                ink += white[(static_cast<std::size_t>(y) * 128 + x) * 4 + 3];
            }
        }
        EXPECT_GT(ink, 0) << "code " << code;
    }
}

} // namespace
