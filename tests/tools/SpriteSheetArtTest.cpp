// The sprite sheet's artwork as the executable carries it: clean 9-slice sources, nothing outside the
// rectangles, the three looks of every button in their order, and pictures whose parts sit where screens
// place their widgets.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/BuiltinAssets.h"
#include "data/SpriteRects.h"
#include "engine/RunLengthPicture.h"

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SdlSurface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct Pixel {
    std::uint8_t red, green, blue, alpha;
    bool operator==(const Pixel&) const = default;
};

// The decoded sheet with pixels addressed by sprite and position inside it.
class Sheet {
public:
    Sheet() {
        const data::Bytes bytes = data::SpriteSheet();
        auto decoded = engine::DecodeRunLengthPicture(bytes.data(), bytes.size());
        if (decoded) {
            SdlSurface argb(SDL_CreateRGBSurfaceWithFormatFrom(decoded->pixels.data(), decoded->width,
                                                               decoded->height, 32, decoded->width * 4,
                                                               SDL_PIXELFORMAT_ARGB8888));
            surface_.reset(SDL_ConvertSurfaceFormat(argb.get(), SDL_PIXELFORMAT_RGBA32, 0));
        }
    }
    bool Loaded() const { return surface_ != nullptr; }

    Pixel At(int x, int y) const {
        const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
        return {row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
    }
    Pixel In(int sprite, int x, int y) const {
        const data::SpriteRect& rect = data::kSpriteRects[sprite];
        return At(rect.x + x, rect.y + y);
    }
    // Mean brightness of the sprite's visible pixels, weighted by their alpha.
    double Brightness(int sprite) const {
        const data::SpriteRect& rect = data::kSpriteRects[sprite];
        double sum = 0, weight = 0;
        for (int y = 0; y < rect.h; ++y) {
            for (int x = 0; x < rect.w; ++x) {
                const Pixel pixel = In(sprite, x, y);
                sum += pixel.alpha * (0.3 * pixel.red + 0.59 * pixel.green + 0.11 * pixel.blue);
                weight += pixel.alpha;
            }
        }
        return weight > 0 ? sum / weight : 0;
    }

private:
    SdlSurface surface_;
};

const Sheet& TheSheet() {
    static const Sheet sheet;
    return sheet;
}

bool IsGold(Pixel pixel) {
    return pixel.red > 150 && pixel.green > 100 && pixel.blue < 90 && pixel.alpha > 128;
}

TEST(SpriteSheetArt, FrameSourcesCutIntoNineCleanParts) {
    const Sheet& sheet = TheSheet();
    ASSERT_TRUE(sheet.Loaded()) << IMG_GetError();
    const std::pair<int, int> sources[] = {{114, 20}, {119, 10}, {121, 10}, {120, 10}};
    for (const auto& [sprite, border] : sources) {
        SCOPED_TRACE("frame source " + std::to_string(sprite));
        // Edges stretch along their length, so every pixel of a row (top, bottom) or column (left, right)
        // of an edge part must be the same; the centre stretches both ways and must be one colour.
        for (int across = 0; across < border; ++across) {
            for (int along = border; along < 2 * border; ++along) {
                EXPECT_EQ(sheet.In(sprite, along, across), sheet.In(sprite, border, across)) << "top";
                EXPECT_EQ(sheet.In(sprite, along, 2 * border + across),
                          sheet.In(sprite, border, 2 * border + across))
                    << "bottom";
                EXPECT_EQ(sheet.In(sprite, across, along), sheet.In(sprite, across, border)) << "left";
                EXPECT_EQ(sheet.In(sprite, 2 * border + across, along),
                          sheet.In(sprite, 2 * border + across, border))
                    << "right";
            }
        }
        for (int y = border; y < 2 * border; ++y) {
            for (int x = border; x < 2 * border; ++x) {
                EXPECT_EQ(sheet.In(sprite, x, y), sheet.In(sprite, border, border))
                    << "centre " << x << "," << y;
            }
        }
        // Rounded outer corners: the very corner pixel is clear.
        EXPECT_EQ(sheet.In(sprite, 0, 0).alpha, 0);
        EXPECT_EQ(sheet.In(sprite, 3 * border - 1, 3 * border - 1).alpha, 0);
    }
    // The picture frame is drawn over the picture, so its centre must be clear; the others are opaque.
    EXPECT_EQ(sheet.In(119, 15, 15).alpha, 0);
    EXPECT_EQ(sheet.In(114, 30, 30).alpha, 255);
    EXPECT_EQ(sheet.In(120, 15, 15).alpha, 255);
    EXPECT_EQ(sheet.In(121, 15, 15).alpha, 255);
}

TEST(SpriteSheetArt, EverySpriteHasInkAndNothingLiesOutsideTheRectangles) {
    const Sheet& sheet = TheSheet();
    ASSERT_TRUE(sheet.Loaded()) << IMG_GetError();
    std::vector<char> inside(data::kSheetWidth * data::kSheetHeight, 0);
    for (int sprite = 0; sprite < data::kSpriteCount; ++sprite) {
        const data::SpriteRect& rect = data::kSpriteRects[sprite];
        bool ink = false;
        for (int y = rect.y; y < rect.y + rect.h; ++y) {
            for (int x = rect.x; x < rect.x + rect.w; ++x) {
                inside[y * data::kSheetWidth + x] = 1;
                ink = ink || sheet.At(x, y).alpha > 0;
            }
        }
        EXPECT_TRUE(ink) << "sprite " << sprite << " is empty";
    }
    int strayPixels = 0;
    for (int y = 0; y < data::kSheetHeight; ++y) {
        for (int x = 0; x < data::kSheetWidth; ++x) {
            strayPixels += !inside[y * data::kSheetWidth + x] && sheet.At(x, y).alpha != 0;
        }
    }
    EXPECT_EQ(strayPixels, 0);
}

TEST(SpriteSheetArt, ShapedSpritesAreClearOutsideTheirRoundedCorners) {
    const Sheet& sheet = TheSheet();
    ASSERT_TRUE(sheet.Loaded()) << IMG_GetError();
    const int shaped[] = {0,   7,   35,  38,  41,  42,  45,  50,  67,  69,  91,  94,  97,  101,
                          104, 107, 111, 122, 125, 128, 132, 135, 138, 141, 155, 158, 159, 193};
    for (int sprite : shaped) {
        const data::SpriteRect& rect = data::kSpriteRects[sprite];
        EXPECT_EQ(sheet.In(sprite, 0, 0).alpha, 0) << "sprite " << sprite;
        EXPECT_EQ(sheet.In(sprite, rect.w - 1, 0).alpha, 0) << "sprite " << sprite;
    }
}

TEST(SpriteSheetArt, ButtonsBrightenUnderThePointerAndDarkenWhenPressed) {
    const Sheet& sheet = TheSheet();
    ASSERT_TRUE(sheet.Loaded()) << IMG_GetError();
    struct Looks {
        int normal, hover, pressed;
    };
    // The screens name their sprites in different orders (normal, pressed, hover for the window, editor and
    // command buttons); each look must sit at the index they use.
    const Looks buttons[] = {
        {94, 96, 95},    {107, 108, 109}, {125, 126, 127}, {122, 123, 124}, {97, 98, 99},
        {135, 136, 137}, {155, 157, 156}, {111, 113, 112}, {38, 39, 40},    {101, 102, 103},
        {104, 105, 106}, {128, 129, 130}, {132, 133, 134}, {158, 160, 158}, {188, 190, 188},
    };
    for (const Looks& looks : buttons) {
        SCOPED_TRACE("button " + std::to_string(looks.normal));
        EXPECT_GT(sheet.Brightness(looks.hover), sheet.Brightness(looks.normal));
        if (looks.pressed != looks.normal) {
            EXPECT_LT(sheet.Brightness(looks.pressed), sheet.Brightness(looks.normal));
        }
    }
    // Check boxes and fire keys read as on by their green.
    const std::pair<int, int> offOn[] = {{42, 44}, {43, 45}, {158, 159}, {185, 186}};
    for (const auto& [off, on] : offOn) {
        const data::SpriteRect& rect = data::kSpriteRects[on];
        const Pixel offPixel = sheet.In(off, rect.w / 2, rect.h - 6);
        const Pixel onPixel = sheet.In(on, rect.w / 2, rect.h - 6);
        EXPECT_GT(onPixel.green - onPixel.red, offPixel.green - offPixel.red + 40) << "sprite " << on;
    }
}

TEST(SpriteSheetArt, RemapTargetCirclesSitUnderTheDropTargets) {
    const Sheet& sheet = TheSheet();
    ASSERT_TRUE(sheet.Loaded()) << IMG_GetError();
    // The controller picture is drawn at (30, 298); its drop targets are 18 x 19 at these window positions.
    const std::pair<int, int> targets[] = {{276, 460}, {276, 397}, {276, 430}, {276, 367}, {36, 430},
                                           {36, 460},  {36, 397},  {36, 490},  {36, 337},  {36, 306},
                                           {36, 367},  {276, 306}, {276, 337}, {276, 490}};
    for (const auto& [x, y] : targets) {
        // The ring's pixels one inside each side of the target rectangle, which is centred on it.
        const int left = x - 30, top = y - 298;
        SCOPED_TRACE("target at " + std::to_string(x) + "," + std::to_string(y));
        EXPECT_TRUE(IsGold(sheet.In(46, left + 1, top + 9)));
        EXPECT_TRUE(IsGold(sheet.In(46, left + 16, top + 9)));
        EXPECT_TRUE(IsGold(sheet.In(46, left + 8, top + 1)));
        EXPECT_TRUE(IsGold(sheet.In(46, left + 8, top + 17)));
    }
}

TEST(SpriteSheetArt, SwapArrowsRunUnderTheLeftHandedCheckBoxes) {
    const Sheet& sheet = TheSheet();
    ASSERT_TRUE(sheet.Loaded()) << IMG_GetError();
    // The picture is drawn at (87, 292); the 22 x 22 check boxes sit at x 229 and y 314, 389 and 464.
    for (int boxY : {314, 389, 464}) {
        const int row = boxY - 292 + 11;
        EXPECT_TRUE(IsGold(sheet.In(37, 229 - 87 - 4, row))) << "left of the box at " << boxY;
        EXPECT_TRUE(IsGold(sheet.In(37, 229 - 87 + 22 + 4, row))) << "right of the box at " << boxY;
    }
}

TEST(SpriteSheetArt, WordsAndTheSwapPictureStayInsideTheirRectangles) {
    const Sheet& sheet = TheSheet();
    ASSERT_TRUE(sheet.Loaded()) << IMG_GetError();
    // Ink that touches an edge of its rectangle has been clipped there. (The logo for light ground, 117,
    // carries its own plate out to the edges.)
    const int sprites[] = {37,  110, 116, 131, 142, 143, 144, 145, 146,
                           147, 148, 149, 150, 151, 152, 153, 154};
    for (int sprite : sprites) {
        const data::SpriteRect& rect = data::kSpriteRects[sprite];
        int edgeInk = 0;
        for (int x = 0; x < rect.w; ++x) {
            edgeInk += sheet.In(sprite, x, 0).alpha > 40;
            edgeInk += sheet.In(sprite, x, rect.h - 1).alpha > 40;
        }
        for (int y = 0; y < rect.h; ++y) {
            edgeInk += sheet.In(sprite, 0, y).alpha > 40;
            edgeInk += sheet.In(sprite, rect.w - 1, y).alpha > 40;
        }
        EXPECT_EQ(edgeInk, 0) << "sprite " << sprite;
    }
}

// Whether the sprite shows the same picture as the controller's own RGBA picture (4 bytes a pixel, red
// first). Colours of nearly clear pixels are not compared: premultiplied storage rounds them.
int DifferingPixels(const Sheet& sheet, int sprite, const std::uint8_t* picture) {
    const data::SpriteRect& rect = data::kSpriteRects[sprite];
    int differing = 0;
    for (int y = 0; y < rect.h; ++y) {
        for (int x = 0; x < rect.w; ++x) {
            const Pixel pixel = sheet.In(sprite, x, y);
            const std::uint8_t* other = picture + 4 * (y * rect.w + x);
            const auto near = [](int a, int b) { return a - b <= 3 && b - a <= 3; };
            bool same = near(pixel.alpha, other[3]);
            if (same && pixel.alpha >= 32) {
                same = near(pixel.red, other[0]) && near(pixel.green, other[1]) && near(pixel.blue, other[2]);
            }
            differing += !same;
        }
    }
    return differing;
}

TEST(SpriteSheetArt, TilesIconsAndBadgesMatchTheControllersOwnPictures) {
    const Sheet& sheet = TheSheet();
    ASSERT_TRUE(sheet.Loaded()) << IMG_GetError();
    // Slot tile sprites by icon colour, and the palette icon sprites by feature id, as the screens use them.
    const int tileSprite[18] = {6, 14, 18, 20, 22, 24, 8, 34, 12, 0, 2, 30, 10, 16, 26, 28, 4, 32};
    const int iconSprite[10] = {77, 89, 81, 85, 83, 92, 87, 75, 79, 73};
    const int badgeSprite[5] = {69, 71, 91, 70, 72};
    constexpr int kTileBytes = 54 * 54 * 4, kBadgeBytes = 24 * 24 * 4;
    ASSERT_EQ(data::SlotTilesNormal().size(), 18u * kTileBytes);
    ASSERT_EQ(data::SlotTilesHighlighted().size(), 18u * kTileBytes);
    ASSERT_EQ(data::FeatureIcons().size(), 10u * kTileBytes);
    ASSERT_EQ(data::BadgeOverlays().size(), 5u * kBadgeBytes);
    for (int colour = 0; colour < 18; ++colour) {
        EXPECT_EQ(
            DifferingPixels(sheet, tileSprite[colour], data::SlotTilesNormal().data() + colour * kTileBytes),
            0)
            << "tile of colour " << colour;
        EXPECT_EQ(DifferingPixels(sheet, tileSprite[colour] + 1,
                                  data::SlotTilesHighlighted().data() + colour * kTileBytes),
                  0)
            << "highlighted tile of colour " << colour;
    }
    for (int feature = 0; feature < 10; ++feature) {
        EXPECT_EQ(
            DifferingPixels(sheet, iconSprite[feature], data::FeatureIcons().data() + feature * kTileBytes),
            0)
            << "icon of feature " << feature;
    }
    for (int badge = 0; badge < 5; ++badge) {
        EXPECT_EQ(
            DifferingPixels(sheet, badgeSprite[badge], data::BadgeOverlays().data() + badge * kBadgeBytes), 0)
            << "badge " << badge;
    }
}

} // namespace
