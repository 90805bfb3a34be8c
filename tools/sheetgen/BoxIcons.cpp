// The message boxes' kind icons, drawn at any size in the style of the sheet's update notices.
#include "tools/sheetgen/BoxIcons.h"

#include <algorithm>
#include <numbers>

#include "tools/sheetgen/SheetPaint.h"

namespace sheetgen {
namespace {

using assetgen::SetColour;

// Paints a message box icon from shapes proportioned to the shorter side of the given area.
// DrawBoxIcon chooses by art.parameter: the warning has its own triangle, and the other kinds
// share DrawGlyphDisc with different glyphs and colours. Both painters work from back to front,
// shadow first and mark last, so the order of their calls decides what stays visible.
const Colour kShadow = Rgb(0x000000, 0.45);

// Only adds to the path; the caller paints it. The new sub-path keeps cairo from joining the arc
// to an earlier point with a line.
void Disc(cairo_t* context, double cx, double cy, double radius) {
    cairo_new_sub_path(context);
    cairo_arc(context, cx, cy, radius, 0, 2 * std::numbers::pi);
}

struct DiscColours {
    Colour top, bottom, rim;
};

void DrawGlyphDisc(cairo_t* context, double size, Glyph glyph, DiscColours colours) {
    // The inset leaves room for the rim and the dropped shadow. At size 48 the radius is 22 and
    // the drop 1.33, so the shadow ends at 47.33.
    const double centre = size / 2, radius = size / 2 - std::max(1.5, size / 24);
    const double drop = std::max(1.0, size / 36);
    Disc(context, centre, centre + drop, radius);
    SetColour(context, kShadow);
    cairo_fill(context);
    Disc(context, centre, centre, radius);
    SetVerticalGradient(context, centre - radius, centre + radius, colours.top, colours.bottom);
    cairo_fill_preserve(context);
    SetPen(context, std::max(1.0, size / 40), colours.rim);
    cairo_stroke(context);
    // A soft highlight over the top half, as on the lit faces.
    cairo_save(context);
    // Squashes the circle into an ellipse; dividing the centre by 0.55 cancels the scale for its
    // position. Cairo transforms points as they are added, so the shape survives the restore while
    // the gradient is set in unscaled coordinates.
    cairo_scale(context, 1, 0.55);
    Disc(context, centre, (centre - radius * 0.38) / 0.55, radius * 0.72);
    cairo_restore(context);
    SetVerticalGradient(context, centre - radius, centre, Rgb(0xFFFFFF, 0.28), Rgb(0xFFFFFF, 0.0));
    cairo_fill(context);
    const double glyphSize = size * (glyph == Glyph::Cross ? 0.82 : 0.7);
    DrawGlyph(context, glyph, centre, centre + drop, glyphSize, Rgb(0x000000, 0.35));
    DrawGlyph(context, glyph, centre, centre, glyphSize, Rgb(assetgen::kWhite));
}

void DrawWarningTriangle(cairo_t* context, double size) {
    const double unit = size / 100;
    const double cx = size / 2, top = 10 * unit, bottom = 86 * unit, half = 44 * unit;
    auto triangle = [&](double down) {
        cairo_new_sub_path(context);
        cairo_move_to(context, cx, top + down);
        cairo_line_to(context, cx + half, bottom + down);
        cairo_line_to(context, cx - half, bottom + down);
        cairo_close_path(context);
    };
    cairo_save(context);
    cairo_set_line_join(context, CAIRO_LINE_JOIN_ROUND);
    triangle(3 * unit);
    cairo_set_line_width(context, 12 * unit);
    SetColour(context, kShadow);
    cairo_fill_preserve(context);
    cairo_stroke(context);
    // One path serves three paints. The 12-unit dark stroke reaches 6 units outwards and the
    // 8-unit gradient stroke over it 4, leaving a 2-unit dark rim with rounded corners.
    triangle(0);
    cairo_set_line_width(context, 12 * unit);
    SetColour(context, Rgb(0x3A2A00));
    cairo_stroke_preserve(context);
    SetVerticalGradient(context, top, bottom, Rgb(0xFFD23A), Rgb(0xE09A00));
    cairo_set_line_width(context, 8 * unit);
    cairo_stroke_preserve(context);
    cairo_fill(context);
    cairo_restore(context);
    SetPen(context, 9 * unit, Rgb(0x1E1600));
    cairo_move_to(context, cx, top + 26 * unit);
    cairo_line_to(context, cx, bottom - 25 * unit);
    cairo_stroke(context);
    // Painted in the colour still set from the bar. In hundredths of the size, the bar runs from
    // 36 to 61 and the dot from 69.5 to 80.5.
    Disc(context, cx, bottom - 11 * unit, 5.5 * unit);
    cairo_fill(context);
}

} // namespace

void DrawBoxIcon(cairo_t* context, const SpriteArt& art, int width, int height) {
    // Drawing starts at the origin, so in an area that is not square the icon sits at the top
    // left.
    const double size = std::min(width, height);
    switch (art.parameter) {
    case kBoxIconQuestion:
        DrawGlyphDisc(context, size, Glyph::Question, {Rgb(0x4FA3F0), Rgb(0x1558B0), Rgb(0x0A2A55)});
        break;
    case kBoxIconError:
        DrawGlyphDisc(context, size, Glyph::Cross, {Rgb(0xF0584E), Rgb(0xA8170F), Rgb(0x4A0A06)});
        break;
    case kBoxIconWarning:
        DrawWarningTriangle(context, size);
        break;
    // Serves kBoxIconInformation and any value without a case of its own.
    default:
        DrawGlyphDisc(context, size, Glyph::Info, {Rgb(0x4FA3F0), Rgb(0x1558B0), Rgb(0x0A2A55)});
        break;
    }
}

} // namespace sheetgen
