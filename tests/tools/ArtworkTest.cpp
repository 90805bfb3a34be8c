// The shared artwork library: words fitted into their rectangles, and the pixel conversion the generators
// use.
#include <gtest/gtest.h>

#include <string>

#include "tools/assetgen/Artwork.h"

namespace {

using assetgen::Context;
using assetgen::MakeContext;
using assetgen::MakeSurface;
using assetgen::Surface;

struct InkBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

InkBox FindInk(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    InkBox box;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (pixels[y * stride + 4 * x + 3] != 0) { // alpha byte of little-endian ARGB32
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
            }
        }
    }
    return box;
}

// Title, button and banner rectangles, and boxes far too small or far too wide for their words.
TEST(Artwork, FittedWordsFillTheirRectangleWithoutLeavingIt) {
    const struct {
        const char* text;
        int w, h;
    } cases[] = {
        {"Left Handed Mode", 281, 17},
        {"Remap", 97, 16},
        {"Y-Axis Reverse", 231, 16},
        {"Please wait", 133, 31},
        {"Combo Sequences", 60, 30},
        {"OK", 300, 20},
        {"Wj", 12, 40},
    };
    constexpr int kMargin = 6;
    for (const auto& wordCase : cases) {
        SCOPED_TRACE(wordCase.text);
        for (assetgen::Align align :
             {assetgen::Align::Left, assetgen::Align::Centre, assetgen::Align::Right}) {
            Surface surface = MakeSurface(wordCase.w + 2 * kMargin, wordCase.h + 2 * kMargin);
            Context context = MakeContext(surface.get());
            assetgen::DrawFittedWord(context.get(), wordCase.text, kMargin, kMargin, wordCase.w, wordCase.h,
                                     assetgen::Rgb(assetgen::kWhite), align);
            const InkBox ink = FindInk(surface.get());
            ASSERT_GE(ink.right, 0) << "nothing drawn";
            EXPECT_GE(ink.left, kMargin);
            EXPECT_GE(ink.top, kMargin);
            EXPECT_LT(ink.right, kMargin + wordCase.w);
            EXPECT_LT(ink.bottom, kMargin + wordCase.h);
            // Fitted, not merely inside: the ink reaches across most of the height (room stays below the
            // baseline for a letter with a tail, such as Q) or of the width.
            const double heightUse = (ink.bottom - ink.top + 1) / static_cast<double>(wordCase.h);
            const double widthUse = (ink.right - ink.left + 1) / static_cast<double>(wordCase.w);
            EXPECT_TRUE(heightUse > 0.7 || widthUse > 0.8) << heightUse << " " << widthUse;
        }
    }
}

TEST(Artwork, ToRgbaUndoesPremultipliedAlpha) {
    const struct {
        double red, green, blue, alpha;
        std::uint8_t expected[4];
    } cases[] = {
        {1, 1, 1, 1, {255, 255, 255, 255}},
        {1, 0, 0, 0.5, {255, 0, 0, 128}},
        {1, 0.6, 0, 0.5, {255, 153, 0, 128}},
        {0.2, 0.4, 0.6, 0, {0, 0, 0, 0}},
    };
    for (const auto& pixelCase : cases) {
        Surface surface = MakeSurface(3, 2);
        Context context = MakeContext(surface.get());
        cairo_set_operator(context.get(), CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(context.get(), pixelCase.red, pixelCase.green, pixelCase.blue, pixelCase.alpha);
        cairo_paint(context.get());
        const std::span<const unsigned char> rgba = assetgen::ToRgba(surface.get());
        ASSERT_EQ(rgba.size(), 3u * 2 * 4);
        for (int channel = 0; channel < 4; ++channel) {
            // The last pixel proves rows are packed without the surface's stride padding. Cairo stores 8-bit
            // premultiplied values, so half alpha leaves colour exact only to about two steps.
            EXPECT_NEAR(rgba[20 + channel], pixelCase.expected[channel], 2) << "channel " << channel;
        }
    }
}

} // namespace
