// The shared style and drawing of the built-in artwork: palette, type faces, icons, tiles, badges, words.
//
// Both generators (the controller's pictures and fonts, and the sprite sheet) draw through these functions so
// that a feature, a tile or a badge looks the same wherever it appears. Everything is drawn with cairo at the
// exact pixel size of its target; nothing is drawn small and scaled up.
#pragma once

#include <array>
#include <cairo.h>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace assetgen {

// Palette (0xRRGGBB)

inline constexpr std::uint32_t kGraphiteDeep = 0x16181B; // window background, darkest ground
inline constexpr std::uint32_t kGraphite = 0x22252A;     // panel ground
inline constexpr std::uint32_t kTextGrey = 0xA8ADB4;     // secondary text, grey frames
inline constexpr std::uint32_t kGreen = 0x00A000;        // "How to use", OK tick, positive accents
inline constexpr std::uint32_t kGold = 0xFFC000;         // list highlight
inline constexpr std::uint32_t kGoldDark = 0xA0A000;     // menu highlight
inline constexpr std::uint32_t kOrange = 0xFF9700;       // hold badges, highlighted combo frame
inline constexpr std::uint32_t kWhite = 0xFFFFFF;

// The 18 slot tile colours (icon colours 0 to 17): the colour picker's swatches, 0xRRGGBB. 0 to 8 are the
// plain tiles; 9 to 17 the grounds of the patterned ones.
inline constexpr std::array<std::uint32_t, 18> kTileColours = {
    0x64AF06, 0xFF9700, 0x9E1CD2, 0xCF0D0D, 0x848484, 0x1CD5F7, 0xD4E612, 0xDFDFDF, 0x0C52B3,
    0x51764D, 0xAF9682, 0x898989, 0x6C7CA2, 0xD4859C, 0x8C0F11, 0xA3C046, 0x3B7F58, 0x0B7DB9,
};

// The ten features' names as shown to the player, by feature id.
inline constexpr int kFeatureCount = 10;
inline constexpr std::array<const char*, kFeatureCount> kFeatureNames = {
    "Combo Sequences", "Sniper Mode",        "Rapid Fire",       "Low Recoil",   "Button Remapping",
    "Reverse Y-Axis",  "Analog Sensitivity", "Left Handed Mode", "Custom Image", "Auto Fire",
};

struct Colour {
    double red = 1.0, green = 1.0, blue = 1.0, alpha = 1.0;
};

// A colour from 0xRRGGBB and an alpha of 0 to 1.
constexpr Colour Rgb(std::uint32_t rgb, double alpha = 1.0) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

// The colour mixed towards white (amount > 0) or black (amount < 0), amount -1 to 1.
Colour Shade(Colour colour, double amount);

void SetColour(cairo_t* context, Colour colour);

// Owned cairo objects

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// A cleared (fully transparent) ARGB32 surface.
Surface MakeSurface(int width, int height);
Context MakeContext(cairo_surface_t* surface);

// Writes the surface as a PNG file; false (with a line on stderr) when it cannot.
bool WritePng(cairo_surface_t* surface, const std::string& path);

// The surface's pixels as un-premultiplied RGBA, 4 bytes a pixel, rows from the top, no padding. The bytes
// belong to the surface: they stay valid until the surface is destroyed or ToRgba is called on it again.
std::span<const unsigned char> ToRgba(cairo_surface_t* surface);

// Type

// Faces from Debian's free fonts (Open Sans, DejaVu Sans as fallback), loaded once, owned by the library for
// the whole run. WordFace is Open Sans Condensed Bold, for upper-case word sprites; TextFace is Open Sans
// Regular or Bold, for labels and digits. Text drawn with them is hinted to whole pixels and anti-aliased in
// grey.
cairo_font_face_t* WordFace();
cairo_font_face_t* TextFace(bool bold);

// Path of the file behind TextFace, for code that rasterises its glyphs with FreeType directly.
const std::string& TextFontPath(bool bold);

// Sets face, size and the crisp font options on the context.
void SelectFace(cairo_t* context, cairo_font_face_t* face, double pixelSize);

enum class Align { Left, Centre, Right };

// An upper-case, bold, condensed word (or words) fitted into the rectangle: the largest size at which the ink
// fits inside w x h, never clipped, letters spread a little when the rectangle is much wider than the word,
// baseline on a whole pixel, placed horizontally by align. Vertically every word of a box height gets the
// same size and baseline: the band from cap height to the tail of a Q is centred in the box.
void DrawFittedWord(cairo_t* context, const char* text, double x, double y, double w, double h,
                    Colour colour = Rgb(kWhite), Align align = Align::Centre);

// Text as given (no case change) in the face, its ink fitted into w x h at most maxPixelSize, centred
// vertically, placed horizontally by align. For labels such as banner names and badge digits.
void DrawFittedText(cairo_t* context, cairo_font_face_t* face, const char* text, double x, double y, double w,
                    double h, double maxPixelSize, Colour colour, Align align);

// Shapes of the style

// A rounded rectangle path (radius clamped to half the shorter side).
void RoundedRectanglePath(cairo_t* context, double x, double y, double w, double h, double radius);

// The shared pictures

// The icon of a feature (featureId 0 to 9 in the feature order: 0 Combo Sequences, 1 Sniper Mode, 2 Rapid
// Fire, 3 Low Recoil, 4 Button Remapping, 5 Reverse Y-Axis, 6 Analog Sensitivity, 7 Left Handed Mode, 8
// Custom Image, 9 Auto Fire) as a white line drawing with round caps on a transparent ground, in the square
// (x, y, size), with a faint shadow a pixel below the lines so they still read on the light tiles.
// Highlighted adds a soft white glow behind the lines. Only the icon is drawn, never a tile.
void DrawFeatureIcon(cairo_t* context, int featureId, double x, double y, double size, bool highlighted);

// The slot tile of an icon colour (0 to 17) in the square (x, y, size): a rounded tile, transparent outside
// its corners; 0 to 8 plain colours, 9 to 17 a camouflage-like pattern on the colour's ground. Highlighted is
// lighter and has a white rim.
void DrawSlotTile(cairo_t* context, int colour, bool highlighted, double x, double y, double size);

// An activation badge in the square (x, y, size): 0 white disc with "1", 1 white disc with "2", 2 white disc
// with a tick, 3 orange disc with "1", 4 orange disc with "2"; each disc sits in a dark ring with a light rim
// so it reads on any tile, whatever its colour, and keeps clear of the icon's strokes.
inline constexpr int kBadgeCount = 5;
void DrawBadge(cairo_t* context, int badge, double x, double y, double size);

} // namespace assetgen
