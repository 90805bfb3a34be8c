// Draws the controller's pictures and font with the shared artwork and packs them as raw pixel arrays.
#include "tools/assetgen/ControllerPictures.h"

#include <algorithm>
#include <stdexcept>

#include "core/ByteOrder.h"
#include "tools/assetgen/Artwork.h"
#include "tools/assetgen/GlyphAtlas.h"

namespace assetgen {

namespace {

// The controller's font: a bold face at a size its 160 x 128 screen shows crisply.
constexpr int kControllerFontPixelSize = 11;
constexpr std::uint32_t kComboFrameGrey = 0x8A9099;
constexpr double kComboFrameCut = 12.0;

void Append(Bytes& bytes, std::span<const unsigned char> pixels) {
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
}

template <typename Draw> void AppendPicture(Bytes& bytes, int width, int height, Draw draw) {
    Surface surface = MakeSurface(width, height);
    Context context = MakeContext(surface.get());
    draw(context.get());
    Append(bytes, ToRgba(surface.get()));
}

// Screen format: RGB565, high byte first; transparent pixels become black, as on the controller.
void AppendScreenPixels(Bytes& bytes, std::span<const unsigned char> rgba) {
    for (std::size_t offset = 0; offset + 4 <= rgba.size(); offset += 4) {
        const unsigned alpha = rgba[offset + 3];
        const auto over = [&](unsigned channel) { return channel * alpha / 255; };
        const unsigned value = ((over(rgba[offset]) & 0xF8) << 8) | ((over(rgba[offset + 1]) & 0xFC) << 3) |
                               (over(rgba[offset + 2]) >> 3);
        std::uint8_t pair[2];
        core::WriteBe16(pair, 0, static_cast<std::uint16_t>(value));
        bytes.insert(bytes.end(), pair, pair + 2);
    }
}

constexpr double kBannerTextLeft = kBannerHeight + 2;
constexpr double kBannerTextWidth = kBannerWidth - kBannerTextLeft - 2;
constexpr double kBannerTextMaxSize = 14.0;

// One type size for every banner: the largest at which the longest name still fits, so the controller's
// banners read as a set.
double BannerTextSize() {
    Surface surface = MakeSurface(1, 1);
    Context context = MakeContext(surface.get());
    constexpr double kReferenceSize = 100.0;
    SelectFace(context.get(), WordFace(), kReferenceSize);
    double size = kBannerTextMaxSize;
    for (int feature : kBannerFeatures) {
        cairo_text_extents_t extents;
        cairo_text_extents(context.get(), kFeatureNames[feature], &extents);
        size = std::min(size, kReferenceSize * kBannerTextWidth / extents.width);
    }
    return size;
}

void DrawBanner(cairo_t* context, int featureId, double textSize) {
    SetColour(context, Rgb(0x000000));
    cairo_paint(context);
    DrawFeatureIcon(context, featureId, 0, 0, kBannerHeight, false);
    // The whole height is the text's box: the cap height is centred and descenders have room below it.
    DrawFittedText(context, WordFace(), kFeatureNames[featureId], kBannerTextLeft, 0, kBannerTextWidth,
                   kBannerHeight, textSize, Rgb(kWhite), Align::Left);
}

void DrawComboFrame(cairo_t* context, Colour colour) {
    // A two-pixel outline on the picture's edge; the text of the picture stays left of column 154.
    const double inset = 1.0;
    const double right = kComboFrameWidth - inset;
    const double bottom = kComboFrameHeight - inset;
    cairo_move_to(context, inset + kComboFrameCut, inset);
    cairo_line_to(context, right, inset);
    cairo_line_to(context, right, bottom);
    cairo_line_to(context, inset, bottom);
    cairo_line_to(context, inset, inset + kComboFrameCut);
    cairo_close_path(context);
    cairo_set_line_join(context, CAIRO_LINE_JOIN_MITER);
    cairo_set_line_width(context, 2.0);
    SetColour(context, colour);
    cairo_stroke(context);
}

FontRequest ControllerFontRequest(Colour colour) {
    FontRequest request;
    request.fontPath = TextFontPath(true);
    request.pixelSize = kControllerFontPixelSize;
    request.cellHeight = kControllerGlyphHeight;
    request.pictureWidth = kControllerFontSize;
    request.pictureHeight = kControllerFontSize;
    request.colour = colour;
    return request;
}

// The controller measures "..." once and cuts names to fit; the period must advance exactly a third of that.
void FixPeriodAdvance(std::vector<PackedGlyph>& glyphs) {
    PackedGlyph& period = glyphs['.' - kFirstCode];
    constexpr int kPeriodAdvance = kControllerEllipsisWidth / 3;
    period.after = kPeriodAdvance - period.before - period.width;
    // "..." is drawn without the after spaces: a negative one would draw it wider than it measures.
    if (period.width > kPeriodAdvance || period.after < 0) {
        throw std::runtime_error("the controller font's period is too wide for its ellipsis");
    }
}

Bytes GlyphRecords(const std::vector<PackedGlyph>& glyphs) {
    Bytes bytes(glyphs.size() * kGlyphRecordFields * 4);
    std::size_t offset = 0;
    for (const PackedGlyph& glyph : glyphs) {
        for (int field : {glyph.x, glyph.y, glyph.width, glyph.height, glyph.before, glyph.after}) {
            core::WriteLe32(bytes.data(), offset, static_cast<std::uint32_t>(field));
            offset += 4;
        }
    }
    return bytes;
}

} // namespace

ControllerPictures BuildControllerPictures() {
    ControllerPictures pictures;
    for (int colour = 0; colour < kTileCount; ++colour) {
        AppendPicture(pictures.slotTilesNormal, kTileSize, kTileSize,
                      [&](cairo_t* context) { DrawSlotTile(context, colour, false, 0, 0, kTileSize); });
        AppendPicture(pictures.slotTilesHighlighted, kTileSize, kTileSize,
                      [&](cairo_t* context) { DrawSlotTile(context, colour, true, 0, 0, kTileSize); });
    }
    for (int feature = 0; feature < kFeatureCount; ++feature) {
        AppendPicture(pictures.featureIcons, kTileSize, kTileSize,
                      [&](cairo_t* context) { DrawFeatureIcon(context, feature, 0, 0, kTileSize, false); });
    }
    for (int badge = 0; badge < kBadgeCount; ++badge) {
        AppendPicture(pictures.badgeOverlays, kBadgeSize, kBadgeSize,
                      [&](cairo_t* context) { DrawBadge(context, badge, 0, 0, kBadgeSize); });
    }
    const double bannerTextSize = BannerTextSize();
    for (int feature : kBannerFeatures) {
        Surface surface = MakeSurface(kBannerWidth, kBannerHeight);
        Context context = MakeContext(surface.get());
        DrawBanner(context.get(), feature, bannerTextSize);
        AppendScreenPixels(pictures.featureBanners, ToRgba(surface.get()));
    }
    for (Colour colour : {Rgb(kComboFrameGrey), Rgb(kOrange)}) {
        AppendPicture(pictures.comboFrames, kComboFrameWidth, kComboFrameHeight,
                      [&](cairo_t* context) { DrawComboFrame(context, colour); });
    }

    GlyphAtlas white = BuildGlyphAtlas(ControllerFontRequest(Rgb(kWhite)));
    GlyphAtlas orange = BuildGlyphAtlas(ControllerFontRequest(Rgb(kOrange)));
    Append(pictures.fontWhite, ToRgba(white.picture.get()));
    Append(pictures.fontOrange, ToRgba(orange.picture.get()));
    FixPeriodAdvance(white.glyphs);
    pictures.glyphRecords = GlyphRecords(white.glyphs);
    return pictures;
}

} // namespace assetgen
