// The atlas and the drawing functions on the headless engine: exact pixels of sprites, fills, outlines and
// 9-slice frames.
#include <array>

#include "tests/ui/UiTestSupport.h"
#include "ui/SpriteAtlas.h"

namespace {

using uitest::kBackground;

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
// One colour per frame slice, in slice order.
constexpr std::array<std::uint32_t, 9> kSliceColours = {0xFF0000FF, 0xFF00FF00, 0xFF00FFFF,
                                                        0xFFFF00FF, 0xFFFFFF00, 0xFF808080,
                                                        0xFF800000, 0xFF008000, 0xFF000080};

// Sprite 0: a red 4 x 4 square; sprite 1: a 6 x 6 frame source of nine 2 x 2 cells; sprite 2: a white
// 3 x 3 square.
const std::vector<data::SpriteRect> kRects = {{0, 0, 4, 4}, {8, 0, 6, 6}, {16, 0, 3, 3}};
constexpr int kRedSprite = 0;
constexpr int kFrameSource = 1;
constexpr int kWhiteSprite = 2;
constexpr int kBorder = 2;

std::vector<std::uint8_t> TestSheet() {
    std::vector<uitest::Paint> paints = {{kRects[0], kRed}, {kRects[2], kWhite}};
    for (int slice = 0; slice < 9; ++slice) {
        paints.push_back(
            {{8 + (slice % 3) * kBorder, (slice / 3) * kBorder, kBorder, kBorder}, kSliceColours[slice]});
    }
    return uitest::MakeSheetPng(32, 16, paints);
}

class DrawingTest : public uitest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        sheet = TestSheet();
        ASSERT_TRUE(
            atlas.Load(kRects.data(), static_cast<int>(kRects.size()), 1, sheet.data(), sheet.size()));
        atlas.BuildFrame(0, kFrameSource, kBorder);
    }
    void TearDown() override {
        atlas.Release();
        HeadlessTest::TearDown();
    }

    // Every pixel of the rectangle (left, top, w, h) equals colour, and the ring of pixels around it does
    // not.
    void ExpectExactly(int left, int top, int w, int h, std::uint32_t colour) {
        for (int y = top - 1; y <= top + h; ++y) {
            for (int x = left - 1; x <= left + w; ++x) {
                const bool inside = x >= left && x < left + w && y >= top && y < top + h;
                if (inside) {
                    EXPECT_EQ(Pixel(x, y), colour) << "at " << x << ", " << y;
                } else {
                    EXPECT_NE(Pixel(x, y), colour) << "at " << x << ", " << y;
                }
            }
        }
    }

    std::vector<std::uint8_t> sheet;
    SpriteAtlas atlas;
};

TEST_F(DrawingTest, SpriteKeepsItsColoursAndTakesTheAlpha) {
    RenderFrame([] {
        DrawSprite(kRedSprite, 10, 10, 255);
        DrawSprite(kRedSprite, 20, 10, 0);
        DrawSprite(kRedSprite, 30, 10, 128);
        DrawSpriteStretched(kRedSprite, 40, 10, 8, 6, 255);
        DrawSprite(kWhiteSprite, 60, 10, 255);
    });
    ExpectExactly(10, 10, 4, 4, kRed);
    EXPECT_EQ(Pixel(20, 10), kBackground);
    EXPECT_EQ(Pixel(23, 13), kBackground);
    const std::uint32_t half = Pixel(30, 10);
    EXPECT_NEAR(static_cast<int>((half >> 16) & 0xFF), 128, 1);
    EXPECT_EQ(half & 0xFFFF, 0u);
    ExpectExactly(40, 10, 8, 6, kRed);
    ExpectExactly(60, 10, 3, 3, kWhite); // every colour channel passes unchanged
}

TEST_F(DrawingTest, OutOfRangeSpritesDrawNothing) {
    RenderFrame([] {
        DrawSprite(-1, 10, 10, 255);
        DrawSprite(3, 10, 10, 255);
        DrawSpriteStretched(-1, 10, 10, 20, 20, 255);
        DrawFrame(1, 10, 10, 20, 20, 255);
    });
    for (int y = 8; y < 32; ++y) {
        for (int x = 8; x < 32; ++x) {
            ASSERT_EQ(Pixel(x, y), kBackground) << x << ", " << y;
        }
    }
}

TEST_F(DrawingTest, NegativeSizesFillTheMirroredRectangle) {
    struct Case {
        int x, y, w, h;
    };
    // All four cover columns 20-24 and rows 20-22.
    for (const Case& c :
         {Case{20, 20, 5, 3}, Case{25, 20, -5, 3}, Case{20, 23, 5, -3}, Case{25, 23, -5, -3}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.w << ", " << c.h);
        RenderFrame([&] { FillRect(c.x, c.y, c.w, c.h, kWhite); });
        ExpectExactly(20, 20, 5, 3, kWhite);
    }
}

TEST_F(DrawingTest, RectangleOutlineCoversExactlyItsOutline) {
    // Half-transparent white over black: a pixel blended once reads 0x80 in every channel, twice about
    // 0xBF. The left line's last step, which closes the corner, lands on the top line's first pixel, so
    // that one corner blends twice; an empty rectangle is that step alone.
    constexpr std::uint32_t kHalfWhite = 0x80FFFFFF;
    struct Case {
        int x, y, w, h;
    };
    for (const Case& c : {Case{10, 10, 4, 3}, Case{40, 20, 1, 1}, Case{30, 30, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.w << ", " << c.h);
        RenderFrame([&] { DrawRect(c.x, c.y, c.w, c.h, kHalfWhite); });
        for (int y = c.y - 2; y <= c.y + c.h + 2; ++y) {
            for (int x = c.x - 2; x <= c.x + c.w + 2; ++x) {
                const bool inBox = x >= c.x && x <= c.x + c.w && y >= c.y && y <= c.y + c.h;
                const bool onOutline = inBox && (x == c.x || x == c.x + c.w || y == c.y || y == c.y + c.h);
                const bool closingCorner = x == c.x && y == c.y && c.w > 0;
                const std::uint32_t red = (Pixel(x, y) >> 16) & 0xFF;
                if (!onOutline) {
                    EXPECT_EQ(Pixel(x, y), kBackground) << "at " << x << ", " << y;
                } else if (closingCorner) {
                    EXPECT_NEAR(red, 0xBFu, 1u) << "at " << x << ", " << y;
                } else {
                    EXPECT_NEAR(red, 0x80u, 1u) << "at " << x << ", " << y;
                }
            }
        }
    }
}

TEST_F(DrawingTest, FramePlacesItsNineSlices) {
    struct Case {
        int w, h;
        int middleWidth, middleHeight; // what is drawn
    };
    const Case cases[] = {
        {10, 8, 6, 4}, // the ordinary case
        {3, 8, 1, 4},  // narrower than twice the border: a middle column 1 pixel wide
        {4, 8, 0, 4},  // exactly twice the border: no middle column
        {1, 1, 1, 1},  // both middles forced to 1
        {10, 4, 6, 0}, // no middle row
    };
    constexpr int left = 100;
    constexpr int top = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        RenderFrame([&] { DrawFrame(0, left, top, c.w, c.h, 255); });
        const int columnEdges[4] = {left, left + kBorder, left + kBorder + c.middleWidth,
                                    left + 2 * kBorder + c.middleWidth};
        const int rowEdges[4] = {top, top + kBorder, top + kBorder + c.middleHeight,
                                 top + 2 * kBorder + c.middleHeight};
        for (int y = top - 2; y < rowEdges[3] + 2; ++y) {
            for (int x = left - 2; x < columnEdges[3] + 2; ++x) {
                std::uint32_t expected = kBackground;
                for (int row = 0; row < 3; ++row) {
                    for (int column = 0; column < 3; ++column) {
                        if (x >= columnEdges[column] && x < columnEdges[column + 1] && y >= rowEdges[row] &&
                            y < rowEdges[row + 1]) {
                            expected = kSliceColours[static_cast<std::size_t>(row * 3 + column)];
                        }
                    }
                }
                ASSERT_EQ(Pixel(x, y), expected) << "at " << x << ", " << y;
            }
        }
    }
}

TEST_F(DrawingTest, FrameAtAlphaZeroIsInvisible) {
    RenderFrame([] { DrawFrame(0, 50, 50, 12, 12, 0); });
    for (int y = 50; y < 62; ++y) {
        for (int x = 50; x < 62; ++x) {
            ASSERT_EQ(Pixel(x, y), kBackground);
        }
    }
}

TEST_F(DrawingTest, AtlasReleasesOnceAndStopsBeingCurrent) {
    EXPECT_EQ(SpriteAtlas::Current(), &atlas);
    EXPECT_EQ(atlas.SpriteCount(), 3);
    EXPECT_EQ(atlas.FrameSetCount(), 1);
    EXPECT_EQ(atlas.FrameBorder(0), kBorder);
    EXPECT_EQ(atlas.SpriteWidth(kFrameSource), 6);
    EXPECT_EQ(atlas.SpriteHeight(5), 0);

    atlas.Release();
    EXPECT_EQ(SpriteAtlas::Current(), nullptr);
    EXPECT_EQ(atlas.SpriteCount(), 0);
    EXPECT_EQ(atlas.FrameSetCount(), 0);
    EXPECT_EQ(atlas.Texture(), 0u);
    atlas.Release();
    RenderFrame([] { FillRect(0, 0, 10, 10, kWhite); }); // no current atlas: nothing drawn, no fault
}

TEST_F(DrawingTest, UnreadableSheetIsReportedButLeavesTheSpritesInPlace) {
    SpriteAtlas broken;
    const std::uint8_t garbage[] = {1, 2, 3, 4};
    EXPECT_FALSE(broken.Load(kRects.data(), 3, 0, garbage, sizeof garbage));
    EXPECT_EQ(broken.SpriteCount(), 3);
    EXPECT_EQ(SpriteAtlas::Current(), &broken);
    atlas.MakeCurrent();
}

} // namespace
