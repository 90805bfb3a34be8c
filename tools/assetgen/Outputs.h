// Names of the generator's output files, shared by the generator and its contact sheet. data/CMakeLists.txt
// embeds the same names.
#pragma once

namespace assetgen {

inline constexpr const char* kSmallFontDescriptionFile = "small-font.fnt";
inline constexpr const char* kSmallFontTextureFile = "small-font.png";
inline constexpr const char* kLargeFontDescriptionFile = "large-font.fnt";
inline constexpr const char* kLargeFontTextureFile = "large-font.png";
inline constexpr const char* kSlotTilesNormalFile = "slot-tiles-normal.rgba";
inline constexpr const char* kSlotTilesHighlightedFile = "slot-tiles-highlighted.rgba";
inline constexpr const char* kFeatureIconsFile = "feature-icons.rgba";
inline constexpr const char* kBadgeOverlaysFile = "badge-overlays.rgba";
inline constexpr const char* kFeatureBannersFile = "feature-banners.rgb565";
inline constexpr const char* kComboFramesFile = "combo-frames.rgba";
inline constexpr const char* kControllerFontWhiteFile = "controller-font-white.rgba";
inline constexpr const char* kControllerFontOrangeFile = "controller-font-orange.rgba";
inline constexpr const char* kControllerGlyphsFile = "controller-glyphs.bin";

} // namespace assetgen
