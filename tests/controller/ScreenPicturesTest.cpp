// The screen format, the blend, slot picture blocks, and text in the controller font with its ellipsis.
#include "controller/ScreenPictures.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ControllerScreenPng.h"
#include "core/ByteOrder.h"
#include "data/BuiltinAssets.h"

namespace {

using Canvas = std::array<std::uint8_t, kComboNameCanvasBytes>;

const data::ControllerGlyph& Glyph(char character) {
    return data::ControllerGlyphs()[character - 32];
}
int Advance(char character) {
    const auto& glyph = Glyph(character);
    return glyph.before + glyph.glyphWidth + glyph.after;
}

// The screen pixel at (x, y) of a picture that is width pixels wide.
std::uint16_t PixelAt(const std::uint8_t* picture, int width, int x, int y) {
    return core::ReadBe16(picture, 2 * static_cast<std::size_t>(y * width + x));
}

std::uint16_t ToScreen(const std::uint8_t* rgb) {
    std::uint8_t out[2];
    ToScreenPixels(rgb, 1, out);
    return core::ReadBe16(out, 0);
}

// A text drawn glyph by glyph at the pen positions the font gives, optionally closed by "..." at the pen.
Canvas DrawnByHand(const std::string& text, int x, int y, bool ellipsis) {
    Canvas canvas{};
    for (char character : text) {
        x += Glyph(character).before;
        DrawControllerGlyph(canvas.data(), character, x, y, ControllerFont::White);
        x += Glyph(character).glyphWidth + Glyph(character).after;
    }
    if (ellipsis) {
        for (int dot = 0; dot < 3; ++dot) {
            x += Glyph('.').before;
            DrawControllerGlyph(canvas.data(), '.', x, y, ControllerFont::White);
            x += Glyph('.').glyphWidth;
        }
    }
    return canvas;
}

Canvas DrawnAsText(const char* text, int x, int y) {
    Canvas canvas{};
    DrawControllerText(canvas.data(), x, y, text, ControllerFont::White);
    return canvas;
}

// Printable text whose pen, starting at x, ends exactly at end (found over the font's own advances).
std::string TextEndingAt(int x, int end) {
    std::vector<std::string> reach(static_cast<std::size_t>(end + 1));
    std::vector<bool> reached(static_cast<std::size_t>(end + 1), false);
    reached[x] = true;
    for (int pen = x; pen <= end; ++pen) {
        if (!reached[pen]) {
            continue;
        }
        for (char character = 'A'; character <= 'z'; ++character) {
            const int next = pen + Advance(character);
            if (Advance(character) > 0 && next <= end && !reached[next]) {
                reached[next] = true;
                reach[next] = reach[pen] + character;
            }
        }
    }
    return reached[end] ? reach[end] : std::string();
}

class ScreenPicturesTest : public testing::Test {
protected:
    void SetUp() override { MeasureEllipsis(); }
};

TEST(ScreenPixels, BlendRules) {
    struct Case {
        std::array<std::uint8_t, 4> source;
        std::array<std::uint8_t, 3> canvas;
        std::array<std::uint8_t, 3> expected;
    };
    const Case cases[] = {
        {{10, 200, 30, 255}, {90, 90, 90}, {10, 200, 30}},        // opaque replaces exactly
        {{10, 200, 30, 0}, {90, 91, 92}, {90, 91, 92}},           // transparent leaves the canvas
        {{255, 100, 1, 128}, {0, 0, 0}, {128, 50, 0}},            // half over black: source x 128 div 255
        {{0, 0, 0, 128}, {255, 255, 255}, {127, 127, 127}},       // the canvas keeps (255 - a) / 255
        {{255, 255, 255, 128}, {255, 255, 255}, {255, 255, 255}}, // both terms rounded down, no overflow
    };
    for (const Case& test : cases) {
        std::array<std::uint8_t, 3> canvas = test.canvas;
        BlendOver(test.source.data(), canvas.data(), 1);
        EXPECT_EQ(canvas, test.expected) << int(test.source[3]);
    }
}

TEST(ScreenPixels, ScreenFormatIsRgb565HighByteFirst) {
    struct Case {
        std::array<std::uint8_t, 3> rgb;
        std::array<std::uint8_t, 2> bytes;
    };
    const Case cases[] = {
        {{255, 255, 255}, {0xFF, 0xFF}}, {{255, 0, 0}, {0xF8, 0x00}}, {{0, 255, 0}, {0x07, 0xE0}},
        {{0, 0, 255}, {0x00, 0x1F}},     {{7, 3, 7}, {0x00, 0x00}},   {{0x88, 0x44, 0x22}, {0x8A, 0x24}},
    };
    for (const Case& test : cases) {
        std::array<std::uint8_t, 2> bytes{};
        ToScreenPixels(test.rgb.data(), 1, bytes.data());
        EXPECT_EQ(bytes, test.bytes) << int(test.rgb[0]) << "," << int(test.rgb[1]) << ","
                                     << int(test.rgb[2]);
    }
}

TEST(SlotPictures, BlockLengthsAndBanners) {
    std::vector<std::uint8_t> block(kSlotBlockBytes);
    for (int feature = 0; feature < kFeatureIconCount; ++feature) {
        const bool banner = feature != 4 && feature != 8;
        EXPECT_EQ(BuildSlotPictures(feature, 0, block.data()), banner ? 22528 : 17424) << feature;
        EXPECT_EQ(SlotBlockLength(feature), banner ? 22528 : 17424);
        if (banner) {
            const data::Bytes expected = data::FeatureBanner(feature);
            ASSERT_EQ(expected.size(), 5104u) << feature;
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), block.begin() + 17424)) << feature;
        } else {
            EXPECT_TRUE(data::FeatureBanner(feature).empty()) << feature;
        }
        // The rest of the slot's area stays as erased flash.
        const int length = SlotBlockLength(feature);
        EXPECT_TRUE(
            std::all_of(block.begin() + length, block.end(), [](std::uint8_t b) { return b == 0xFF; }));
    }
}

TEST(SlotPictures, TileCornersAreBlackAndColoursOutOfRangeGiveGreen) {
    std::vector<std::uint8_t> green(kSlotBlockBytes);
    BuildSlotPictures(2, 0, green.data());
    const std::uint8_t* tile = data::SlotTilesNormal().data();
    ASSERT_EQ(tile[3], 0) << "the tile's top-left corner is transparent";
    for (int corner : {0, 53}) {
        EXPECT_EQ(PixelAt(green.data(), 54, corner, 0), 0) << corner;
        EXPECT_EQ(PixelAt(green.data(), 54, corner, 53), 0) << corner;
        EXPECT_EQ(PixelAt(green.data() + kSlotBlockHighlightedOffset, 54, corner, corner), 0) << corner;
    }
    for (std::uint32_t colour : {18u, 255u, 0xFFFFFFFFu}) {
        std::vector<std::uint8_t> block(kSlotBlockBytes);
        BuildSlotPictures(2, colour, block.data());
        EXPECT_EQ(block, green) << colour;
    }
    std::vector<std::uint8_t> red(kSlotBlockBytes);
    BuildSlotPictures(2, 3, red.data());
    EXPECT_NE(red, green);
}

// Where the icon is transparent and the tile opaque, each picture shows its own tile's colour; the badges
// show the normal picture's square under them wherever the badge itself is transparent.
TEST(SlotPictures, PicturesAndBadgesComeFromTheirTilesAndTheBadgeSquare) {
    const int feature = 2;
    const int colour = 3;
    std::vector<std::uint8_t> block(kSlotBlockBytes);
    BuildSlotPictures(feature, colour, block.data());
    const std::uint8_t* normalTile = data::SlotTilesNormal().data() + colour * 54 * 54 * 4;
    const std::uint8_t* lightTile = data::SlotTilesHighlighted().data() + colour * 54 * 54 * 4;
    const std::uint8_t* icon = data::FeatureIcons().data() + feature * 54 * 54 * 4;
    int compared = 0;
    for (int pixel = 0; pixel < 54 * 54; ++pixel) {
        if (icon[4 * pixel + 3] == 0 && normalTile[4 * pixel + 3] == 255 && lightTile[4 * pixel + 3] == 255) {
            EXPECT_EQ(core::ReadBe16(block.data(), 2 * pixel), ToScreen(normalTile + 4 * pixel));
            EXPECT_EQ(core::ReadBe16(block.data() + kSlotBlockHighlightedOffset, 2 * pixel),
                      ToScreen(lightTile + 4 * pixel));
            ++compared;
        }
    }
    EXPECT_GT(compared, 100);

    // Where both are opaque the icon is drawn over the tile, so the icon's colour shows.
    int iconOverTile = 0;
    for (int pixel = 0; pixel < 54 * 54; ++pixel) {
        if (icon[4 * pixel + 3] == 255 && normalTile[4 * pixel + 3] == 255 &&
            ToScreen(icon + 4 * pixel) != ToScreen(normalTile + 4 * pixel)) {
            EXPECT_EQ(core::ReadBe16(block.data(), 2 * pixel), ToScreen(icon + 4 * pixel)) << pixel;
            ++iconOverTile;
        }
    }
    EXPECT_GT(iconOverTile, 0);

    const std::uint8_t* overlays = data::BadgeOverlays().data();
    for (int badge = 0; badge < kBadgeCount; ++badge) {
        const std::uint8_t* picture = block.data() + kSlotBlockBadgesOffset + badge * kBadgePictureBytes;
        int transparent = 0;
        int opaque = 0;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                const std::uint8_t* overlay = overlays + (badge * 24 * 24 + y * 24 + x) * 4;
                if (overlay[3] == 0) {
                    EXPECT_EQ(PixelAt(picture, 24, x, y), PixelAt(block.data(), 54, x + 3, y + 26));
                    ++transparent;
                } else if (overlay[3] == 255) {
                    EXPECT_EQ(PixelAt(picture, 24, x, y), ToScreen(overlay));
                    ++opaque;
                }
            }
        }
        EXPECT_GT(transparent, 0) << badge;
        EXPECT_GT(opaque, 0) << badge;
    }
}

TEST(SlotPictures, UnknownFeatureDrawsTheBareTile) {
    std::vector<std::uint8_t> block(kSlotBlockBytes);
    for (int feature : {-200, -1, 10, 55}) {
        EXPECT_EQ(BuildSlotPictures(feature, 0, block.data()), 17424) << feature;
        EXPECT_EQ(SlotBlockLength(feature), 17424);
        EXPECT_FALSE(FeatureHasBanner(feature));
        for (int pixel = 0; pixel < 54 * 54; ++pixel) {
            const std::uint8_t* tile = data::SlotTilesNormal().data() + 4 * pixel;
            if (tile[3] == 255) {
                ASSERT_EQ(core::ReadBe16(block.data(), 2 * pixel), ToScreen(tile)) << feature << " " << pixel;
            }
        }
    }
}

TEST_F(ScreenPicturesTest, EllipsisMeasuresNineWithTheCarriedFont) {
    EXPECT_EQ(ellipsisWidth, 9);
}

TEST_F(ScreenPicturesTest, TextReachingTheLimitIsCutWithAnEllipsis) {
    const int limit = 154 - ellipsisWidth;
    ASSERT_EQ(limit, 145);
    // A text whose last character ends one pixel short of the limit is drawn whole.
    const std::string fits = TextEndingAt(7, limit - 1);
    ASSERT_FALSE(fits.empty());
    EXPECT_EQ(DrawnAsText(fits.c_str(), 7, 16), DrawnByHand(fits, 7, 16, false));

    // One more character would reach the limit: it is replaced by "...".
    const std::string longer = fits + "W";
    EXPECT_EQ(DrawnAsText(longer.c_str(), 7, 16), DrawnByHand(fits, 7, 16, true));

    // A text ending exactly on the limit is cut at its last character.
    const std::string reaches = TextEndingAt(7, limit);
    ASSERT_FALSE(reaches.empty());
    EXPECT_EQ(DrawnAsText(reaches.c_str(), 7, 16),
              DrawnByHand(reaches.substr(0, reaches.size() - 1), 7, 16, true));

    // However long the text, nothing is drawn from column 154 on.
    const Canvas cut = DrawnAsText(std::string(200, 'W').c_str(), 7, 16);
    for (int y = 0; y < kComboNameHeight; ++y) {
        for (int x = 154; x < kComboNameWidth; ++x) {
            const std::uint8_t* pixel = cut.data() + 3 * (y * kComboNameWidth + x);
            EXPECT_EQ(pixel[0] | pixel[1] | pixel[2], 0) << x << "," << y;
        }
    }
}

// Characters without a glyph record draw as '?'; a UTF-8 character counts once.
TEST_F(ScreenPicturesTest, CharactersOutsideTheFontDrawAsQuestionMarks) {
    struct Case {
        const char* text;
        const char* drawnAs;
    };
    const Case cases[] = {
        {"Pok\xC3\xA9mon", "Pok?mon"},
        {"A\x01"
         "B",
         "A?B"},
        {"\x7F", "?"},
        {"\xFF\xFE", "??"},
        {"tab\there", "tab?here"},
        {"\x80", "?"}, // a continuation byte with no lead byte
        {"A\xBF"
         "B",
         "A?B"},
        {"\xC3\xA9\xA9", "??"},  // one past what the lead byte announced
        {"\xE2\x80\xA6!", "?!"}, // a three-byte character
        {"\xC3"
         "A",
         "?A"}, // a lead byte cut short by a printable character
    };
    for (const Case& test : cases) {
        EXPECT_EQ(DrawnAsText(test.text, 7, 3), DrawnAsText(test.drawnAs, 7, 3)) << test.drawnAs;
    }
    Canvas single{};
    Canvas question{};
    DrawControllerGlyph(single.data(), '\x80', 20, 3, ControllerFont::White);
    DrawControllerGlyph(question.data(), '?', 20, 3, ControllerFont::White);
    EXPECT_EQ(single, question);
}

TEST_F(ScreenPicturesTest, GlyphsAreClippedToTheCanvas) {
    Canvas canvas{};
    for (int x : {-30, -5, 150, 155, 400}) {
        for (int y : {-20, -3, 25, 31, 90}) {
            DrawControllerGlyph(canvas.data(), 'W', x, y, ControllerFont::Orange);
        }
    }
    // Only the corners' visible parts were drawn; the canvas's middle stayed black.
    const std::uint8_t* middle = canvas.data() + 3 * (16 * kComboNameWidth + 78);
    EXPECT_EQ(middle[0] | middle[1] | middle[2], 0);
}

// The game name in orange at (18, 3), the combo name in white at (7, 16), then the style's frame over all.
TEST_F(ScreenPicturesTest, ComboNamePictureLayout) {
    const char* game = "Street Brawler";
    const char* combo = "Hadouken";
    const struct {
        ComboNameStyle style;
        int frame;
    } cases[] = {{ComboNameStyle::Normal, 0}, {ComboNameStyle::Highlighted, 1}};
    for (const auto& test : cases) {
        Canvas canvas{};
        DrawControllerText(canvas.data(), 18, 3, game, ControllerFont::Orange);
        DrawControllerText(canvas.data(), 7, 16, combo, ControllerFont::White);
        BlendOver(data::ComboFrames().data() + test.frame * kComboNameWidth * kComboNameHeight * 4,
                  canvas.data(), kComboNameWidth * kComboNameHeight);
        std::vector<std::uint8_t> expected(kComboNamePictureBytes);
        ToScreenPixels(canvas.data(), kComboNameWidth * kComboNameHeight, expected.data());

        std::vector<std::uint8_t> picture(kComboNamePictureBytes);
        BuildComboNamePicture(game, combo, test.style, picture.data());
        EXPECT_EQ(picture, expected) << test.frame;
    }
}

TEST_F(ScreenPicturesTest, ComboNamePictures) {
    std::vector<std::uint8_t> frameOnly(kComboNamePictureBytes);
    BuildComboNamePicture("", "", ComboNameStyle::Normal, frameOnly.data());
    std::vector<std::uint8_t> expectedFrame(kComboNamePictureBytes);
    {
        std::vector<std::uint8_t> canvas(kComboNameCanvasBytes, 0);
        BlendOver(data::ComboFrames().data(), canvas.data(), kComboNameWidth * kComboNameHeight);
        ToScreenPixels(canvas.data(), kComboNameWidth * kComboNameHeight, expectedFrame.data());
    }
    EXPECT_EQ(frameOnly, expectedFrame);

    // An empty game name leaves the first line as the frame alone; the name's line changes.
    std::vector<std::uint8_t> noGame(kComboNamePictureBytes);
    BuildComboNamePicture("", "Hadouken", ComboNameStyle::Normal, noGame.data());
    const std::size_t firstLineBytes = 2 * kComboNameWidth * 16;
    EXPECT_TRUE(std::equal(noGame.begin(), noGame.begin() + firstLineBytes, frameOnly.begin()));
    EXPECT_FALSE(
        std::equal(noGame.begin() + firstLineBytes, noGame.end(), frameOnly.begin() + firstLineBytes));

    std::vector<std::uint8_t> withGame(kComboNamePictureBytes);
    BuildComboNamePicture("Street Brawler", "Hadouken", ComboNameStyle::Normal, withGame.data());
    EXPECT_FALSE(std::equal(withGame.begin(), withGame.begin() + firstLineBytes, frameOnly.begin()));

    std::vector<std::uint8_t> highlighted(kComboNamePictureBytes);
    BuildComboNamePicture("Street Brawler", "Hadouken", ComboNameStyle::Highlighted, highlighted.data());
    EXPECT_NE(highlighted, withGame);

    testing_screen::SavePng({kComboNameWidth, kComboNameHeight, withGame}, "combo-name-normal.png");
    testing_screen::SavePng({kComboNameWidth, kComboNameHeight, highlighted}, "combo-name-highlighted.png");
    std::vector<std::uint8_t> cut(kComboNamePictureBytes);
    BuildComboNamePicture("The Longest Game Title Ever Made For A Console",
                          "Tatsumaki Senpukyaku Hurricane Kick", ComboNameStyle::Normal, cut.data());
    testing_screen::SavePng({kComboNameWidth, kComboNameHeight, cut}, "combo-name-cut.png");
}

} // namespace
