// The headless engine's drawing rules: which pixels quads, sprites and lines cover, and in what colour.
#include <gtest/gtest.h>

#include "engine/HgeSprite.h"
#include "tests/engine/HeadlessFixture.h"

namespace enginetest {
namespace {

using DrawingTest = HeadlessEngineTest;

// Colours are 0xAARRGGBB. Full alpha means a drawn pixel reads back as exactly this value, so the
// tests can compare for equality.
constexpr std::uint32_t kRed = 0xFFFF0000;

// Width and height may be negative or zero as passed. The expected rectangle is the same area put
// in order, so 40, 40, -5, -3 becomes left 35, top 37, 5 wide and 3 high.
struct QuadCase {
    float x, y, w, h;             // as passed: corners (x, y) and (x + w, y + h)
    int left, top, width, height; // the pixels expected to be covered
};

TEST_F(DrawingTest, QuadCoversExactlyItsPixels) {
    const QuadCase cases[] = {
        {10, 20, 5, 3, 10, 20, 5, 3},       {0, 0, 1, 1, 0, 0, 1, 1},
        {1020, 597, 4, 3, 1020, 597, 4, 3}, // touching the window's last column and row
        {40, 40, -5, -3, 35, 37, 5, 3},     // corners given the other way round
        {60, 60, 0, 4, 60, 60, 0, 0},       // no width: nothing
        {70, 70, 4, 0, 70, 70, 0, 0},       // no height: nothing
    };
    for (const QuadCase& test : cases) {
        // Each case starts from black, because the pixels around the quad are compared with
        // kOpaqueBlack.
        ClearScreen();
        Fill(test.x, test.y, test.w, test.h, kRed);
        SCOPED_TRACE(testing::Message()
                     << "quad " << test.x << "," << test.y << " " << test.w << "x" << test.h);
        // The scan goes one pixel beyond each side, so a quad that is too large or shifted fails
        // as well as one that is too small. For the quad at 10, 20 of 5 x 3 it reads columns 9 to
        // 15 and rows 19 to 23.
        for (int y = test.top - 1; y <= test.top + test.height; ++y) {
            for (int x = test.left - 1; x <= test.left + test.width; ++x) {
                // For quads in a window corner that extra border lies outside the 1024 x 600
                // pixels, so it is skipped.
                if (x < 0 || y < 0 || x >= 1024 || y >= 600) {
                    continue;
                }
                // The left and top edges belong to the quad, the right and bottom ones do not.
                // With a width or height of 0 this is false everywhere, and the whole scanned area
                // must stay black.
                bool inside = x >= test.left && x < test.left + test.width && y >= test.top &&
                              y < test.top + test.height;
                EXPECT_EQ(headless->ReadPixel(x, y), inside ? kRed : kOpaqueBlack) << "at " << x << "," << y;
            }
        }
    }
}

TEST_F(DrawingTest, TranslucentQuadBlendsOverWhatIsThere) {
    ClearScreen();
    Fill(0, 0, 4, 4, 0xFF0000FF);
    // Alpha 0x80 is 128/255: red becomes 255 * 128/255 = 128 and the blue below keeps 255 *
    // 127/255 = 127. The tolerance of 1 leaves room for rounding.
    Fill(0, 0, 4, 4, 0x80FF0000);
    std::uint32_t pixel = headless->ReadPixel(1, 1);
    EXPECT_NEAR((pixel >> 16) & 0xFF, 0x80, 1);
    EXPECT_EQ((pixel >> 8) & 0xFF, 0u);
    EXPECT_NEAR(pixel & 0xFF, 0x7F, 1);
}

TEST_F(DrawingTest, QuadWithCornerColoursShadesBetweenThem) {
    ClearScreen();
    hgeQuad quad{};
    // The corners run clockwise from the top left. Both left corners are black and both right ones
    // red, so the shade changes along x only.
    float corners[4][2] = {{100, 100}, {200, 100}, {200, 110}, {100, 110}};
    std::uint32_t colours[4] = {0xFF000000, 0xFFFF0000, 0xFFFF0000, 0xFF000000};
    for (int i = 0; i < 4; ++i) {
        quad.v[i] = hgeVertex{corners[i][0], corners[i][1], 0.5f, colours[i], 0, 0};
    }
    engine->Gfx_RenderQuad(&quad);
    // Sampled at pixel centres over a width of 100, red is about 255 * 1.5/100 = 4 here, 129 in
    // the middle and 251 near the right edge.
    std::uint32_t leftRed = (headless->ReadPixel(101, 105) >> 16) & 0xFF;
    std::uint32_t middleRed = (headless->ReadPixel(150, 105) >> 16) & 0xFF;
    std::uint32_t rightRed = (headless->ReadPixel(198, 105) >> 16) & 0xFF;
    EXPECT_LT(leftRed, 16u);
    EXPECT_NEAR(middleRed, 128, 8);
    EXPECT_GT(rightRed, 240u);
    EXPECT_EQ(headless->ReadPixel(150, 111), kOpaqueBlack);
}

class SpriteTest : public HeadlessEngineTest {
protected:
    // The image goes through a PNG file and back through Texture_Load, so the sprite tests depend
    // on the loader keeping each texel's colour and alpha. A failed load ends the test before its
    // body runs.
    void SetUp() override {
        HeadlessEngineTest::SetUp();
        // 4 x 2: a white, red, green, blue row over a transparent row.
        Surface image = MakeImage(4, 2, {0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0, 0, 0, 0});
        std::vector<std::uint8_t> bytes = ReadBytes(SaveImage(image.get(), ImageFormat::Png, "sprite.png"));
        texture = engine->Texture_Load(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        ASSERT_NE(texture, 0u);
        ClearScreen();
    }
    void TearDown() override {
        // The texture goes first, while the fixture's engine is still there to free it; the base
        // class cleans up afterwards.
        engine->Texture_Free(texture);
        HeadlessEngineTest::TearDown();
    }
    HTEXTURE texture = 0;
};

TEST_F(SpriteTest, LandsExactlyWhereItIsPut) {
    // The rectangle starts at texel column 1, so red lands on x = 10 and blue on x = 12. The black
    // pixels at 9 and 13 show that neither the white texel nor a repeated one leaks in at the
    // sides.
    hgeSprite sprite(texture, 1, 0, 3, 2); // red, green, blue over transparent
    sprite.Render(10, 20);
    EXPECT_EQ(headless->ReadPixel(9, 20), kOpaqueBlack);
    EXPECT_EQ(headless->ReadPixel(10, 20), 0xFFFF0000u);
    EXPECT_EQ(headless->ReadPixel(11, 20), 0xFF00FF00u);
    EXPECT_EQ(headless->ReadPixel(12, 20), 0xFF0000FFu);
    EXPECT_EQ(headless->ReadPixel(13, 20), kOpaqueBlack);
    EXPECT_EQ(headless->ReadPixel(10, 21), kOpaqueBlack) << "transparent texels leave the background";
    EXPECT_EQ(headless->ReadPixel(10, 22), kOpaqueBlack);
}

TEST_F(SpriteTest, ColourModulatesTheTextureAndAlphaFadesIt) {
    hgeSprite sprite(texture, 0, 0, 1, 1); // the white texel
    // The sprite colour multiplies the texel channel by channel, so a white texel takes on the
    // sprite colour unchanged. Each render below uses its own column and needs no clearing in
    // between.
    sprite.SetColor(0xFF00FF00);
    sprite.Render(0, 0);
    EXPECT_EQ(headless->ReadPixel(0, 0), 0xFF00FF00u);

    sprite.SetColor(0x00FFFFFF);
    sprite.Render(1, 0);
    EXPECT_EQ(headless->ReadPixel(1, 0), kOpaqueBlack);

    // Half alpha over black gives 255 * 128/255 = 128 in each channel.
    sprite.SetColor(0x80FFFFFF);
    sprite.Render(2, 0);
    std::uint32_t half = headless->ReadPixel(2, 0);
    EXPECT_NEAR((half >> 16) & 0xFF, 0x80, 1);
    EXPECT_NEAR(half & 0xFF, 0x80, 1);

    sprite.SetColor(0xFFFFFFFF);
    sprite.Render(3, 0);
    EXPECT_EQ(headless->ReadPixel(3, 0), 0xFFFFFFFFu);
}

TEST_F(SpriteTest, StretchRepeatsTexelsWithoutFiltering) {
    hgeSprite sprite(texture, 1, 0, 2, 1); // red, green
    // The arguments are two corners, not a size: 50 to 54 is four pixels for two texels, two
    // pixels each. Filtering would mix red and green at columns 51 and 52.
    sprite.RenderStretch(50, 50, 54, 52);
    for (int y = 50; y < 52; ++y) {
        EXPECT_EQ(headless->ReadPixel(50, y), 0xFFFF0000u);
        EXPECT_EQ(headless->ReadPixel(51, y), 0xFFFF0000u);
        EXPECT_EQ(headless->ReadPixel(52, y), 0xFF00FF00u);
        EXPECT_EQ(headless->ReadPixel(53, y), 0xFF00FF00u);
    }
    EXPECT_EQ(headless->ReadPixel(54, 50), kOpaqueBlack);
    EXPECT_EQ(headless->ReadPixel(50, 52), kOpaqueBlack);

    sprite.RenderStretch(60, 60, 60, 64); // no width: nothing
    EXPECT_EQ(headless->ReadPixel(60, 60), kOpaqueBlack);
}

TEST_F(SpriteTest, TextureRectCanMoveAndOneCornerCanBeTinted) {
    hgeSprite sprite(texture, 0, 0, 1, 1);
    // The new rectangle replaces the one from the constructor, so the sprite now shows the blue
    // texel in column 3 instead of the white one.
    sprite.SetTextureRect(3, 0, 1, 1);
    sprite.Render(5, 5);
    EXPECT_EQ(headless->ReadPixel(5, 5), 0xFF0000FFu);

    hgeSprite wide(texture, 0, 0, 1, 1);
    wide.SetColor(0xFFFF0000, 1); // top right only: the quad is shaded, not one colour
    wide.RenderStretch(100, 100, 140, 140);
    // Blue tells the corners apart: it is 255 at the three white corners and 0 at the red one. Red
    // is 255 at all four, so it must not change anywhere.
    EXPECT_GT((headless->ReadPixel(101, 138) & 0xFF), 200u);
    EXPECT_LT((headless->ReadPixel(138, 101) & 0xFF), 40u);
    EXPECT_EQ((headless->ReadPixel(138, 101) >> 16) & 0xFF, 0xFFu);
}

// The covered pixels are listed from the start of the line; the end point is not among them.
struct LineCase {
    int x1, y1, x2, y2;
    std::vector<std::pair<int, int>> covered;
};

TEST_F(DrawingTest, LinesCoverTheirStartAndLeaveOutTheirEnd) {
    const LineCase cases[] = {
        {10, 10, 14, 10, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
        {14, 10, 10, 10, {{14, 10}, {13, 10}, {12, 10}, {11, 10}}},
        {20, 5, 20, 8, {{20, 5}, {20, 6}, {20, 7}}},
        {20, 8, 20, 7, {{20, 8}}}, // one step: the start alone, as a rectangle's closing edge needs
        {30, 30, 33, 33, {{30, 30}, {31, 31}, {32, 32}}},
        {33, 33, 30, 30, {{33, 33}, {32, 32}, {31, 31}}},
        {40, 40, 43, 41, {{40, 40}, {41, 40}, {42, 41}}},
        {40, 40, 40, 40, {}}, // a point to itself draws nothing
    };
    for (const LineCase& test : cases) {
        SCOPED_TRACE(testing::Message()
                     << "line " << test.x1 << "," << test.y1 << " to " << test.x2 << "," << test.y2);
        ClearScreen();
        engine->Gfx_RenderLine(static_cast<float>(test.x1), static_cast<float>(test.y1),
                               static_cast<float>(test.x2), static_cast<float>(test.y2), kRed);
        // The count rules out extra pixels and the loop after it checks the places, so together
        // they fix the exact set. All cases lie within the 50 x 50 pixels scanned.
        int count = 0;
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 50; ++x) {
                count += headless->ReadPixel(x, y) == kRed ? 1 : 0;
            }
        }
        EXPECT_EQ(count, static_cast<int>(test.covered.size()));
        for (auto [x, y] : test.covered) {
            EXPECT_EQ(headless->ReadPixel(x, y), kRed) << "at " << x << "," << y;
        }
    }
}

TEST_F(DrawingTest, TranslucentLineBlendsEachPixelOnce) {
    ClearScreen();
    // Two lines joined end to start, as an outline's edges are: the shared corner blends once.
    engine->Gfx_RenderLine(0, 0, 9, 0, 0x80FFFFFF);
    // The first line covers columns 0 to 8 and leaves (9, 0) to this one. If both drew it, that
    // pixel would blend twice and read about 0xC0 instead of 0x80.
    engine->Gfx_RenderLine(9, 0, 9, 5, 0x80FFFFFF);
    for (int x = 0; x < 10; ++x) {
        EXPECT_NEAR(headless->ReadPixel(x, 0) & 0xFF, 0x80, 1) << "at " << x;
    }
    for (int y = 1; y < 5; ++y) {
        EXPECT_NEAR(headless->ReadPixel(9, y) & 0xFF, 0x80, 1) << "at " << y;
    }
    EXPECT_EQ(headless->ReadPixel(9, 5), 0xFF000000u);
}

TEST_F(DrawingTest, NothingClearsTheScreenBetweenFrames) {
    Fill(5, 5, 1, 1, kRed);
    // The pixel is drawn before the step and must outlast it: whoever wants an empty screen has to
    // clear it.
    EXPECT_FALSE(headless->StepFrame());
    EXPECT_EQ(headless->ReadPixel(5, 5), kRed);
    std::filesystem::path saved = OutputFolder() / "frame.png";
    ASSERT_TRUE(headless->SavePng(saved.string()));
    Surface reloaded(IMG_Load(saved.c_str()));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->w, 1024);
    EXPECT_EQ(reloaded->h, 600);
}

} // namespace
} // namespace enginetest
