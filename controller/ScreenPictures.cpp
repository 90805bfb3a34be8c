// Composes the controller's screen pictures from the built-in artwork and converts them to RGB565.
#include "controller/ScreenPictures.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/ByteOrder.h"
#include "data/BuiltinAssets.h"

int ellipsisWidth = 0;

namespace {

constexpr int kTilePictureBytes = kSlotPictureSide * kSlotPictureSide * kSourceBytesPerPixel;
constexpr int kBadgeOverlayBytes = kBadgeSide * kBadgeSide * kSourceBytesPerPixel;
constexpr int kComboFrameBytes = kComboNameWidth * kComboNameHeight * kSourceBytesPerPixel;
constexpr std::uint8_t kErasedByte = 0xFF;
// Drawn text, ellipsis included, ends left of this column of the name picture.
constexpr int kTextRightEdge = 154;

// Picture index of a set of equally sized pictures, or nullptr when the set does not hold it.
const std::uint8_t* PictureAt(data::Bytes pictures, int index, int pictureBytes) {
    const auto end = static_cast<std::size_t>(index + 1) * static_cast<std::size_t>(pictureBytes);
    if (index < 0 || end > pictures.size()) {
        return nullptr;
    }
    return pictures.data() + static_cast<std::size_t>(index) * static_cast<std::size_t>(pictureBytes);
}

// Names may hold characters the controller font has no record for (control codes, accented letters
// in UTF-8). Each such character is drawn as kSubstituteCharacter, so the player sees that something
// stands there and no record outside the font's 95 is ever read.
const data::ControllerGlyph& GlyphFor(unsigned char character) {
    const int code =
        (character < kFirstGlyphCode || character > kLastGlyphCode) ? kSubstituteCharacter : character;
    return data::ControllerGlyphs()[static_cast<std::size_t>(code - kFirstGlyphCode)];
}

// A UTF-8 character is one lead byte and its continuation bytes; only the lead byte draws a substitute.
bool IsUtf8Continuation(unsigned char character) {
    return (character & 0xC0) == 0x80;
}

// Continuation bytes a lead byte announces; 0 for any byte that starts no longer sequence.
int Utf8ContinuationCount(unsigned char character) {
    if ((character & 0xE0) == 0xC0) {
        return 1;
    }
    if ((character & 0xF0) == 0xE0) {
        return 2;
    }
    if ((character & 0xF8) == 0xF0) {
        return 3;
    }
    return 0;
}

int Advance(const data::ControllerGlyph& glyph) {
    return glyph.before + glyph.glyphWidth + glyph.after;
}

data::Bytes FontPicture(ControllerFont font) {
    return font == ControllerFont::White ? data::ControllerFontWhite() : data::ControllerFontOrange();
}

void DrawGlyphRecord(std::uint8_t* canvas, const data::ControllerGlyph& glyph, int x, int y,
                     ControllerFont font) {
    const data::Bytes picture = FontPicture(font);
    if (picture.size() <
        static_cast<std::size_t>(kFontPictureSide * kFontPictureSide * kSourceBytesPerPixel)) {
        return;
    }
    // Clip the glyph to both the font picture and the canvas, so no record can reach outside either.
    const int firstColumn = std::max({0, -x, -glyph.glyphX});
    const int endColumn = std::min({glyph.glyphWidth, kComboNameWidth - x, kFontPictureSide - glyph.glyphX});
    if (endColumn <= firstColumn) {
        return;
    }
    for (int row = 0; row < glyph.glyphHeight; ++row) {
        const int sourceRow = glyph.glyphY + row;
        const int canvasRow = y + row;
        if (sourceRow < 0 || sourceRow >= kFontPictureSide || canvasRow < 0 ||
            canvasRow >= kComboNameHeight) {
            continue;
        }
        const std::uint8_t* source =
            picture.data() +
            (sourceRow * kFontPictureSide + glyph.glyphX + firstColumn) * kSourceBytesPerPixel;
        std::uint8_t* target =
            canvas + (canvasRow * kComboNameWidth + x + firstColumn) * kCanvasBytesPerPixel;
        BlendOver(source, target, endColumn - firstColumn);
    }
}

void DrawEllipsis(std::uint8_t* canvas, int x, int y, ControllerFont font) {
    const data::ControllerGlyph& dot = GlyphFor('.');
    for (int dots = 0; dots < 3; ++dots) {
        x += dot.before;
        DrawGlyphRecord(canvas, dot, x, y, font);
        x += dot.glyphWidth;
    }
}

// Composes tile and icon on black: the slot picture in canvas form.
void ComposeSlotCanvas(const std::uint8_t* tile, const std::uint8_t* icon, std::uint8_t* canvas) {
    constexpr int pixels = kSlotPictureSide * kSlotPictureSide;
    std::memset(canvas, 0, pixels * kCanvasBytesPerPixel);
    if (tile != nullptr) {
        BlendOver(tile, canvas, pixels);
    }
    if (icon != nullptr) {
        BlendOver(icon, canvas, pixels);
    }
}

} // namespace

void MeasureEllipsis() {
    ellipsisWidth = 3 * Advance(GlyphFor('.'));
}

void BlendOver(const std::uint8_t* source, std::uint8_t* canvas, int count) {
    for (int pixel = 0; pixel < count; ++pixel) {
        const int alpha = source[3];
        for (int channel = 0; channel < 3; ++channel) {
            const int blended = source[channel] * alpha / 255 + canvas[channel] * (255 - alpha) / 255;
            canvas[channel] = static_cast<std::uint8_t>(std::clamp(blended, 0, 255));
        }
        source += kSourceBytesPerPixel;
        canvas += kCanvasBytesPerPixel;
    }
}

void ToScreenPixels(const std::uint8_t* canvas, int count, std::uint8_t* output) {
    for (int pixel = 0; pixel < count; ++pixel) {
        const std::uint8_t* rgb = canvas + pixel * kCanvasBytesPerPixel;
        const auto value =
            static_cast<std::uint16_t>((rgb[0] & 0xF8) << 8 | (rgb[1] & 0xFC) << 3 | rgb[2] >> 3);
        core::WriteBe16(output, static_cast<std::size_t>(pixel) * kScreenBytesPerPixel, value);
    }
}

bool FeatureHasBanner(int featureId) {
    return featureId >= 0 && featureId < kFeatureIconCount && featureId != FEATURE_BUTTON_REMAPPING &&
           featureId != FEATURE_CUSTOM_IMAGE;
}

int SlotBlockLength(int featureId) {
    return FeatureHasBanner(featureId) ? kSlotBlockLengthWithBanner : kSlotBlockLengthWithoutBanner;
}

int BuildSlotPictures(int featureId, std::uint32_t iconColour, std::uint8_t* block) {
    const int colour = iconColour < kSlotTileCount ? static_cast<int>(iconColour) : 0;
    const std::uint8_t* icon = PictureAt(data::FeatureIcons(), featureId, kTilePictureBytes);

    std::array<std::uint8_t, kSlotPictureSide * kSlotPictureSide * kCanvasBytesPerPixel> normal{};
    ComposeSlotCanvas(PictureAt(data::SlotTilesNormal(), colour, kTilePictureBytes), icon, normal.data());
    ToScreenPixels(normal.data(), kSlotPictureSide * kSlotPictureSide, block + kSlotBlockNormalOffset);

    std::array<std::uint8_t, kSlotPictureSide * kSlotPictureSide * kCanvasBytesPerPixel> highlighted{};
    ComposeSlotCanvas(PictureAt(data::SlotTilesHighlighted(), colour, kTilePictureBytes), icon,
                      highlighted.data());
    ToScreenPixels(highlighted.data(), kSlotPictureSide * kSlotPictureSide,
                   block + kSlotBlockHighlightedOffset);

    // The badges sit over the normal picture, so each is drawn on the square of it they cover.
    std::array<std::uint8_t, kBadgeSide * kBadgeSide * kCanvasBytesPerPixel> ground{};
    for (int row = 0; row < kBadgeSide; ++row) {
        std::memcpy(ground.data() + row * kBadgeSide * kCanvasBytesPerPixel,
                    normal.data() +
                        ((kBadgeTop + row) * kSlotPictureSide + kBadgeLeft) * kCanvasBytesPerPixel,
                    kBadgeSide * kCanvasBytesPerPixel);
    }
    for (int badge = 0; badge < kBadgeCount; ++badge) {
        auto canvas = ground;
        if (const std::uint8_t* overlay = PictureAt(data::BadgeOverlays(), badge, kBadgeOverlayBytes)) {
            BlendOver(overlay, canvas.data(), kBadgeSide * kBadgeSide);
        }
        ToScreenPixels(canvas.data(), kBadgeSide * kBadgeSide,
                       block + kSlotBlockBadgesOffset + badge * kBadgePictureBytes);
    }

    const int length = SlotBlockLength(featureId);
    if (FeatureHasBanner(featureId)) {
        const data::Bytes banner = data::FeatureBanner(featureId);
        if (banner.size() == static_cast<std::size_t>(kBannerBytes)) {
            std::memcpy(block + kSlotBlockBannerOffset, banner.data(), kBannerBytes);
        } else {
            std::memset(block + kSlotBlockBannerOffset, 0, kBannerBytes);
        }
    }
    std::memset(block + length, kErasedByte, static_cast<std::size_t>(kSlotBlockBytes - length));
    return length;
}

void DrawControllerGlyph(std::uint8_t* canvas, char character, int x, int y, ControllerFont font) {
    DrawGlyphRecord(canvas, GlyphFor(static_cast<unsigned char>(character)), x, y, font);
}

void DrawControllerText(std::uint8_t* canvas, int x, int y, const char* text, ControllerFont font) {
    if (text == nullptr) {
        return;
    }
    const int limit = kTextRightEdge - ellipsisWidth;
    // A continuation byte no lead byte announced is a character of its own and draws a substitute too.
    int continuationsLeft = 0;
    for (const char* cursor = text; *cursor != '\0'; ++cursor) {
        const auto character = static_cast<unsigned char>(*cursor);
        if (IsUtf8Continuation(character) && continuationsLeft > 0) {
            --continuationsLeft;
            continue;
        }
        continuationsLeft = Utf8ContinuationCount(character);
        const data::ControllerGlyph& glyph = GlyphFor(character);
        if (x + Advance(glyph) >= limit) {
            DrawEllipsis(canvas, x, y, font);
            return;
        }
        x += glyph.before;
        DrawGlyphRecord(canvas, glyph, x, y, font);
        x += glyph.glyphWidth + glyph.after;
    }
}

void BuildComboNamePicture(const char* gameName, const char* comboName, ComboNameStyle style,
                           std::uint8_t* output) {
    std::array<std::uint8_t, kComboNameCanvasBytes> canvas{};
    DrawControllerText(canvas.data(), 18, 3, gameName, ControllerFont::Orange);
    DrawControllerText(canvas.data(), 7, 16, comboName, ControllerFont::White);
    const int frameIndex = style == ComboNameStyle::Highlighted ? 1 : 0;
    if (const std::uint8_t* frame = PictureAt(data::ComboFrames(), frameIndex, kComboFrameBytes)) {
        BlendOver(frame, canvas.data(), kComboNameWidth * kComboNameHeight);
    }
    ToScreenPixels(canvas.data(), kComboNameWidth * kComboNameHeight, output);
}
