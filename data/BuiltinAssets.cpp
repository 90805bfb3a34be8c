// Accessors for the generated assets that the build links into the executable.
#include "data/BuiltinAssets.h"

#include "core/ByteOrder.h"

// Each embedded file is reached through a start and an end symbol (cmake/Orvix.cmake, orvix_embed).
#define ORVIX_EMBEDDED(symbol)                                                                               \
    extern "C" const unsigned char symbol[];                                                                 \
    extern "C" const unsigned char symbol##_end[];

// Gives read-only views of the files linked into the executable, each bounded by its start and end
// symbols. The views own nothing and copy nothing, and they stay valid for the whole run.
// FeatureBanner cuts one banner out of a larger file, and ControllerGlyphs decodes its file into
// records on the first call; both check the file's size before they read from it.
ORVIX_EMBEDDED(orvix_small_font_description)
ORVIX_EMBEDDED(orvix_small_font_texture)
ORVIX_EMBEDDED(orvix_large_font_description)
ORVIX_EMBEDDED(orvix_large_font_texture)
ORVIX_EMBEDDED(orvix_slot_tiles_normal)
ORVIX_EMBEDDED(orvix_slot_tiles_highlighted)
ORVIX_EMBEDDED(orvix_feature_icons)
ORVIX_EMBEDDED(orvix_badge_overlays)
ORVIX_EMBEDDED(orvix_feature_banners)
ORVIX_EMBEDDED(orvix_combo_frames)
ORVIX_EMBEDDED(orvix_controller_font_white)
ORVIX_EMBEDDED(orvix_controller_font_orange)
ORVIX_EMBEDDED(orvix_controller_glyphs)
ORVIX_EMBEDDED(orvix_sprite_sheet)
ORVIX_EMBEDDED(orvix_combo_library)

namespace data {

namespace {

Bytes Embedded(const unsigned char* begin, const unsigned char* end) {
    // The end symbol lies one past the last byte, so the difference is the size in bytes.
    return {begin, static_cast<std::size_t>(end - begin)};
}

// 116 x 22 pixels of two bytes each.
constexpr std::size_t kBannerBytes = 116 * 22 * 2;
// Six 32-bit fields, 24 bytes a record.
constexpr int kGlyphRecordBytes = 6 * 4;
static_assert(kBannerBytes == 5104);

// The banner file holds one banner per feature that has one, in feature order; Button Remapping (4) and
// Custom Image (8) have none.
constexpr std::array<int, 10> kBannerSlot = {0, 1, 2, 3, -1, 4, 5, 6, -1, 7};

} // namespace

Bytes SpriteSheet() {
    return Embedded(orvix_sprite_sheet, orvix_sprite_sheet_end);
}

Bytes SmallFontDescription() {
    return Embedded(orvix_small_font_description, orvix_small_font_description_end);
}
Bytes SmallFontTexture() {
    return Embedded(orvix_small_font_texture, orvix_small_font_texture_end);
}
Bytes LargeFontDescription() {
    return Embedded(orvix_large_font_description, orvix_large_font_description_end);
}
Bytes LargeFontTexture() {
    return Embedded(orvix_large_font_texture, orvix_large_font_texture_end);
}

Bytes SlotTilesNormal() {
    return Embedded(orvix_slot_tiles_normal, orvix_slot_tiles_normal_end);
}
Bytes SlotTilesHighlighted() {
    return Embedded(orvix_slot_tiles_highlighted, orvix_slot_tiles_highlighted_end);
}
Bytes FeatureIcons() {
    return Embedded(orvix_feature_icons, orvix_feature_icons_end);
}
Bytes BadgeOverlays() {
    return Embedded(orvix_badge_overlays, orvix_badge_overlays_end);
}
Bytes ComboFrames() {
    return Embedded(orvix_combo_frames, orvix_combo_frames_end);
}
Bytes ControllerFontWhite() {
    return Embedded(orvix_controller_font_white, orvix_controller_font_white_end);
}
Bytes ControllerFontOrange() {
    return Embedded(orvix_controller_font_orange, orvix_controller_font_orange_end);
}

Bytes ComboLibraryBlock() {
    return Embedded(orvix_combo_library, orvix_combo_library_end);
}

Bytes FeatureBanner(int featureId) {
    // The range tests come first because they guard the index into kBannerSlot; ids 4 and 8 pass
    // them and are turned away by their -1.
    if (featureId < 0 || featureId >= static_cast<int>(kBannerSlot.size()) || kBannerSlot[featureId] < 0) {
        return {};
    }
    const Bytes banners = Embedded(orvix_feature_banners, orvix_feature_banners_end);
    // Feature 5 has banner slot 4, for example, so its banner starts at 4 * 5104 = 20416 and ends
    // before 25520.
    const std::size_t offset = kBannerBytes * static_cast<std::size_t>(kBannerSlot[featureId]);
    // A file too short for the whole banner gives an empty span, since subspan itself does not
    // check its range. The eight banners together need 40832 bytes.
    if (offset + kBannerBytes > banners.size()) {
        return {};
    }
    return banners.subspan(offset, kBannerBytes);
}

const std::array<ControllerGlyph, 95>& ControllerGlyphs() {
    // Decoded once: the language guarantees that a local static is initialized by one thread while
    // others wait, and later calls return the same array.
    static const std::array<ControllerGlyph, 95> glyphs = [] {
        std::array<ControllerGlyph, 95> records{};
        const Bytes bytes = Embedded(orvix_controller_glyphs, orvix_controller_glyphs_end);
        // The file must hold exactly 95 * 24 = 2280 bytes; with any other size every record stays
        // zero.
        if (bytes.size() != records.size() * kGlyphRecordBytes) {
            return records;
        }
        for (std::size_t index = 0; index < records.size(); ++index) {
            const auto field = [&](int number) {
                // Field 2 of record 1 is read at 24 + 8 = 32. The cast to a signed type lets a
                // field hold a negative number.
                return static_cast<std::int32_t>(
                    core::ReadLe32(bytes.data(), index * kGlyphRecordBytes + 4 * number));
            };
            // The fields are stored in the order in which ControllerGlyph declares its members, so
            // reordering that struct would silently mix them up.
            records[index] = {field(0), field(1), field(2), field(3), field(4), field(5)};
        }
        return records;
    }();
    return glyphs;
}

} // namespace data
