// Pictures for the controller's own 160 x 128 screen: blending, the RGB565 screen format, slot picture
// blocks and combo name pictures with text in the controller font.
#pragma once

#include <cstdint>

#include "core/FeatureCodes.h"

// Screen format: RGB565, high byte first, rows from the top, no header.
inline constexpr int kScreenBytesPerPixel = 2;
// Working canvas: red, green, blue, 8 bits each. Source pictures add an alpha byte (255 = opaque).
inline constexpr int kCanvasBytesPerPixel = 3;
inline constexpr int kSourceBytesPerPixel = 4;

inline constexpr int kSlotPictureSide = 54;
inline constexpr int kSlotPictureBytes = kSlotPictureSide * kSlotPictureSide * kScreenBytesPerPixel;
inline constexpr int kBadgeSide = 24;
inline constexpr int kBadgePictureBytes = kBadgeSide * kBadgeSide * kScreenBytesPerPixel;
inline constexpr int kBadgeCount = 5;
// Where the controller shows a badge over its slot picture.
inline constexpr int kBadgeLeft = 3;
inline constexpr int kBadgeTop = 26;
inline constexpr int kBannerWidth = 116;
inline constexpr int kBannerHeight = 22;
inline constexpr int kBannerBytes = kBannerWidth * kBannerHeight * kScreenBytesPerPixel;
inline constexpr int kSlotTileCount = 18;
inline constexpr int kFeatureIconCount = kFeatureCount;

// Slot picture block: normal picture, highlighted picture, the five badges, then the banner if any.
inline constexpr int kSlotBlockNormalOffset = 0;
inline constexpr int kSlotBlockHighlightedOffset = kSlotPictureBytes;
inline constexpr int kSlotBlockBadgesOffset = 2 * kSlotPictureBytes;
inline constexpr int kSlotBlockBannerOffset = kSlotBlockBadgesOffset + kBadgeCount * kBadgePictureBytes;
inline constexpr int kSlotBlockLengthWithoutBanner = kSlotBlockBannerOffset;
inline constexpr int kSlotBlockLengthWithBanner = kSlotBlockBannerOffset + kBannerBytes;
inline constexpr int kSlotBlockBytes = 24576; // the slot's flash area
static_assert(kSlotPictureBytes == 5832 && kBadgePictureBytes == 1152 && kBannerBytes == 5104);
static_assert(kSlotBlockLengthWithoutBanner == 17424 && kSlotBlockLengthWithBanner == 22528);
static_assert(kSlotBlockLengthWithBanner <= kSlotBlockBytes);

inline constexpr int kComboNameWidth = 156;
inline constexpr int kComboNameHeight = 32;
inline constexpr int kComboNamePictureBytes = kComboNameWidth * kComboNameHeight * kScreenBytesPerPixel;
inline constexpr int kComboNameCanvasBytes = kComboNameWidth * kComboNameHeight * kCanvasBytesPerPixel;
static_assert(kComboNamePictureBytes == 9984);

inline constexpr int kFontPictureSide = 128;
inline constexpr int kFirstGlyphCode = 32;
inline constexpr int kLastGlyphCode = 126;
// Drawn in place of a character the font has no record for.
inline constexpr char kSubstituteCharacter = '?';

enum class ControllerFont { White, Orange };
enum class ComboNameStyle { Normal, Highlighted };

// Width of "..." in the controller font; set once at start-up by MeasureEllipsis (9 with the carried font).
extern int ellipsisWidth;
void MeasureEllipsis();

// Blends count source pixels (with alpha) onto count canvas pixels.
void BlendOver(const std::uint8_t* source, std::uint8_t* canvas, int count);
// Converts count canvas pixels into 2 x count bytes of screen format.
void ToScreenPixels(const std::uint8_t* canvas, int count, std::uint8_t* output);

// Features 4 (Button Remapping) and 8 (Custom Image) carry no banner; neither does an unknown feature.
bool FeatureHasBanner(int featureId);
int SlotBlockLength(int featureId);

// Fills block (kSlotBlockBytes) for the feature and icon colour and returns the length to write; the bytes
// after it are left as erased flash (0xFF). An icon colour outside 0 to 17 gives the green tile; a feature
// outside 0 to 9 gives the bare tile with no icon and no banner.
int BuildSlotPictures(int featureId, std::uint32_t iconColour, std::uint8_t* block);

// One kComboNamePictureBytes name picture: the game name in orange over the combo name in white, inside
// the grey (normal) or orange (highlighted) frame.
void BuildComboNamePicture(const char* gameName, const char* comboName, ComboNameStyle style,
                           std::uint8_t* output);

// Text and glyphs on a kComboNameWidth x kComboNameHeight canvas; pixels outside it are not drawn.
// Text that would reach 154 - ellipsisWidth is cut there and ends in "...". A character outside 32 to 126
// (a UTF-8 sequence counting as one) is drawn as kSubstituteCharacter.
void DrawControllerText(std::uint8_t* canvas, int x, int y, const char* text, ControllerFont font);
void DrawControllerGlyph(std::uint8_t* canvas, char character, int x, int y, ControllerFont font);
