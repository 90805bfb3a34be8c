// The controller's own pictures and font: raw pixel arrays at the sizes and orders the controller expects.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace assetgen {

inline constexpr int kTileSize = 54;
inline constexpr int kTileCount = 18;
inline constexpr int kBadgeSize = 24;
// Where a slot shows its badge inside its 54 x 54 cell, on the controller and on the main screen alike.
inline constexpr int kBadgeColumn = 3;
inline constexpr int kBadgeRow = 26;
inline constexpr int kBannerWidth = 116;
inline constexpr int kBannerHeight = 22;
inline constexpr int kComboFrameWidth = 156;
inline constexpr int kComboFrameHeight = 32;
inline constexpr int kControllerFontSize = 128;
inline constexpr int kControllerGlyphHeight = 15;
inline constexpr int kControllerEllipsisWidth = 9;
inline constexpr int kGlyphRecordFields = 6;

// Features that have a banner, by feature id (Button Remapping and Custom Image have none); the banner file
// holds one banner per entry, in this order.
inline constexpr std::array<int, 8> kBannerFeatures = {0, 1, 2, 3, 5, 6, 7, 9};

using Bytes = std::vector<std::uint8_t>;

struct ControllerPictures {
    Bytes slotTilesNormal;      // 18 RGBA pictures of 54 x 54, by icon colour
    Bytes slotTilesHighlighted; // 18 RGBA pictures of 54 x 54
    Bytes featureIcons;         // 10 RGBA pictures of 54 x 54, by feature id
    Bytes badgeOverlays;        // 5 RGBA pictures of 24 x 24
    Bytes featureBanners;       // 8 screen-format pictures of 116 x 22, in kBannerFeatures order
    Bytes comboFrames;          // 2 RGBA pictures of 156 x 32: grey, orange
    Bytes fontWhite;            // 128 x 128 RGBA
    Bytes fontOrange;           // 128 x 128 RGBA, glyphs at the same places
    Bytes glyphRecords;         // 95 records of six little-endian int32: x, y, width, height, before, after
};

ControllerPictures BuildControllerPictures();

} // namespace assetgen
