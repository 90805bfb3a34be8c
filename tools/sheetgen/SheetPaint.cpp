// Drawing helpers shared by the sheet's sprites.
#include "tools/sheetgen/SheetPaint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace sheetgen {

using assetgen::RoundedRectanglePath;
using assetgen::SetColour;
using assetgen::Shade;

// These helpers paint the parts that sprites share: colour blends, button faces, glyphs, fitted
// words and a repeatable noise value. They draw straight into the caller's cairo context. The
// larger drawing functions save and restore its state, while SetPen and SetVerticalGradient change
// it on purpose and leave the result for the next fill or stroke. Glyphs are laid out as fractions
// of their size around a centre, whereas faces and words are placed on whole or half pixels to
// keep their edges sharp. Word sizes come from measuring the face's capital H.
Colour Mix(Colour a, Colour b, double amount) {
    // Each channel, alpha included, moves in a straight line from a at 0 to b at 1: 0.2 and 0.6
    // mixed by 0.25 give 0.3. The amount isn't clamped, so callers keep it between 0 and 1.
    return {a.red + (b.red - a.red) * amount, a.green + (b.green - a.green) * amount,
            a.blue + (b.blue - a.blue) * amount, a.alpha + (b.alpha - a.alpha) * amount};
}

Colour WithAlpha(Colour colour, double alpha) {
    colour.alpha = alpha;
    return colour;
}

// Above y0 and below y1 the end colours simply continue. The gradient stays the context's source
// until another is set.
void SetVerticalGradient(cairo_t* context, double y0, double y1, Colour top, Colour bottom) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(pattern, 0, top.red, top.green, top.blue, top.alpha);
    cairo_pattern_add_color_stop_rgba(pattern, 1, bottom.red, bottom.green, bottom.blue, bottom.alpha);
    cairo_set_source(context, pattern);
    // The context holds its own reference to the pattern, so this one can be released at once.
    cairo_pattern_destroy(pattern);
}

// The colour becomes the source for fills as well as strokes, which is why the glyphs can fill
// dots without setting it again.
void SetPen(cairo_t* context, double width, Colour colour) {
    cairo_set_line_width(context, width);
    cairo_set_line_cap(context, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(context, CAIRO_LINE_JOIN_ROUND);
    SetColour(context, colour);
}

// Returns how far the face has moved down, 1 when pressed and 0 otherwise, so that whatever is
// drawn on it can move with it. The face is one pixel shorter than h to make room: with h 20 it
// covers rows 0 to 19 at rest, its shadow reaching 20, and 1 to 20 when pressed. Lit looks replace
// the given base with green.
double DrawFace(cairo_t* context, double x, double y, double w, double h, double radius, Look look,
                Colour base) {
    const bool pressed = look == Look::Pressed;
    const bool lit = look == Look::On || look == Look::OnHover;
    const bool hovered = look == Look::Hover || look == Look::OnHover;
    const double offset = pressed ? 1.0 : 0.0;
    const double faceHeight = h - 1;
    if (lit) {
        base = Rgb(assetgen::kGreen);
    }

    cairo_save(context);
    if (!pressed) {
        RoundedRectanglePath(context, x, y + 1, w, faceHeight, radius);
        SetColour(context, Rgb(0x000000, 0.45));
        cairo_fill(context);
    }
    // The full shape is filled first as the rim. The gradient goes over it inset by one pixel with
    // a radius one smaller, leaving an even one-pixel edge.
    RoundedRectanglePath(context, x, y + offset, w, faceHeight, radius);
    SetColour(context, Shade(base, -0.78));
    cairo_fill(context);

    Colour top = Shade(base, 0.16), bottom = Shade(base, -0.14);
    if (hovered) {
        top = Shade(base, 0.32);
        bottom = Shade(base, 0.04);
    } else if (pressed) {
        // Pressed, the lower shade is at the top, the reverse of the face at rest, so the face
        // looks sunk.
        top = Shade(base, -0.38);
        bottom = Shade(base, -0.18);
    }
    RoundedRectanglePath(context, x + 1, y + offset + 1, w - 2, faceHeight - 2, radius - 1);
    SetVerticalGradient(context, y + offset + 1, y + offset + faceHeight - 1, top, bottom);
    cairo_fill(context);

    // Light from above: a glint along the upper half of the face's inner edge; a pressed face is in shadow.
    cairo_save(context);
    // The outline is stroked whole and the clip keeps its upper half. The inner save and restore
    // end that clip before the hover line, which must go all the way round.
    cairo_rectangle(context, x, y + offset, w, faceHeight * 0.5);
    cairo_clip(context);
    RoundedRectanglePath(context, x + 1.5, y + offset + 1.5, w - 3, faceHeight - 3, radius - 1.5);
    SetPen(context, 1.0, pressed ? Rgb(0x000000, 0.35) : Rgb(0xFFFFFF, hovered ? 0.34 : 0.2));
    cairo_stroke(context);
    cairo_restore(context);

    if (hovered) {
        // The half-pixel inset centres the line on the outermost pixels, so the gold covers the
        // rim and doesn't spill outside the face.
        RoundedRectanglePath(context, x + 0.5, y + offset + 0.5, w - 1, faceHeight - 1, radius - 0.5);
        SetPen(context, 1.0, Rgb(assetgen::kGold, lit ? 0.95 : 0.75));
        cairo_stroke(context);
    }
    cairo_restore(context);
    return offset;
}

namespace {

// Adds an open two-sided head to the current path and leaves the stroking to the caller. The
// direction must have length 1, or the head grows with it. For a tip at (10, 20), direction (0, 1)
// and length 4, the sides start at (7, 16) and (13, 16).
void ArrowHead(cairo_t* context, double tipX, double tipY, double dirX, double dirY, double length) {
    const double perpX = -dirY, perpY = dirX;
    cairo_move_to(context, tipX - dirX * length + perpX * length * 0.75,
                  tipY - dirY * length + perpY * length * 0.75);
    cairo_line_to(context, tipX, tipY);
    cairo_line_to(context, tipX - dirX * length - perpX * length * 0.75,
                  tipY - dirY * length - perpY * length * 0.75);
}

// Adds a closed triangle around the centre, pointing along a direction of length 1. Size 10
// pointing up gives a reach of 3: the tip 3 above the centre and the base 2.1 below it, 6 wide.
void Triangle(cairo_t* context, double cx, double cy, double size, double dirX, double dirY) {
    const double perpX = -dirY, perpY = dirX;
    const double reach = size * 0.3;
    cairo_move_to(context, cx + dirX * reach, cy + dirY * reach);
    cairo_line_to(context, cx - dirX * reach * 0.7 + perpX * reach, cy - dirY * reach * 0.7 + perpY * reach);
    cairo_line_to(context, cx - dirX * reach * 0.7 - perpX * reach, cy - dirY * reach * 0.7 - perpY * reach);
    cairo_close_path(context);
}

} // namespace

void DrawGlyph(cairo_t* context, Glyph glyph, double cx, double cy, double size, Colour colour) {
    const double s = size;
    cairo_save(context);
    // The pen follows the size but never drops below 1.5, so small glyphs stay readable: size 10
    // gets 1.5, size 20 gets 2.4.
    SetPen(context, std::max(1.5, s * 0.12), colour);
    switch (glyph) {
    // These glyphs have no drawing here and leave the picture as it was.
    case Glyph::None:
    case Glyph::Stick:
    case Glyph::Bumper:
    case Glyph::Trigger:
        break;
    case Glyph::Info:
        cairo_arc(context, cx, cy - s * 0.28, s * 0.085, 0, 2 * std::numbers::pi);
        // Filling the dot also empties the path, so the stroke below draws only the stem and its
        // serifs.
        cairo_fill(context);
        cairo_move_to(context, cx - s * 0.1, cy - s * 0.07);
        cairo_line_to(context, cx, cy - s * 0.07);
        cairo_line_to(context, cx, cy + s * 0.32);
        cairo_move_to(context, cx - s * 0.1, cy + s * 0.32);
        cairo_line_to(context, cx + s * 0.1, cy + s * 0.32);
        cairo_stroke(context);
        break;
    case Glyph::Cross:
        cairo_move_to(context, cx - s * 0.25, cy - s * 0.25);
        cairo_line_to(context, cx + s * 0.25, cy + s * 0.25);
        cairo_move_to(context, cx + s * 0.25, cy - s * 0.25);
        cairo_line_to(context, cx - s * 0.25, cy + s * 0.25);
        cairo_stroke(context);
        break;
    case Glyph::Question:
        // Cairo's angles run clockwise on screen, so the arc goes from the left over the top to
        // the lower right. The curve carries on from the arc's end down to the stem, and the dot
        // is filled apart from it.
        cairo_arc(context, cx, cy - s * 0.14, s * 0.19, std::numbers::pi * 1.05, std::numbers::pi * 2.3);
        cairo_curve_to(context, cx + s * 0.08, cy + s * 0.0, cx, cy + s * 0.02, cx, cy + s * 0.14);
        cairo_stroke(context);
        cairo_arc(context, cx, cy + s * 0.32, s * 0.075, 0, 2 * std::numbers::pi);
        cairo_fill(context);
        break;
    case Glyph::Dash:
        cairo_move_to(context, cx - s * 0.24, cy + s * 0.12);
        cairo_line_to(context, cx + s * 0.24, cy + s * 0.12);
        cairo_stroke(context);
        break;
    case Glyph::Tick:
        cairo_move_to(context, cx - s * 0.28, cy + s * 0.02);
        cairo_line_to(context, cx - s * 0.08, cy + s * 0.22);
        cairo_line_to(context, cx + s * 0.3, cy - s * 0.22);
        cairo_stroke(context);
        break;
    case Glyph::Picture:
        // Glyphs with finer detail take a thinner pen, 1.8 instead of 2.4 at size 20, so that
        // their inner shapes don't close up.
        cairo_set_line_width(context, std::max(1.5, s * 0.09));
        RoundedRectanglePath(context, cx - s * 0.4, cy - s * 0.3, s * 0.8, s * 0.6, s * 0.08);
        cairo_stroke(context);
        cairo_move_to(context, cx - s * 0.3, cy + s * 0.2);
        cairo_line_to(context, cx - s * 0.08, cy - s * 0.04);
        cairo_line_to(context, cx + s * 0.06, cy + s * 0.1);
        cairo_line_to(context, cx + s * 0.16, cy + s * 0.02);
        cairo_line_to(context, cx + s * 0.3, cy + s * 0.2);
        cairo_stroke(context);
        cairo_arc(context, cx + s * 0.17, cy - s * 0.14, s * 0.06, 0, 2 * std::numbers::pi);
        cairo_fill(context);
        break;
    case Glyph::Upload:
        cairo_move_to(context, cx, cy - s * 0.36);
        cairo_line_to(context, cx, cy + s * 0.1);
        ArrowHead(context, cx, cy + s * 0.12, 0, 1, s * 0.2);
        cairo_move_to(context, cx - s * 0.36, cy + s * 0.12);
        cairo_line_to(context, cx - s * 0.36, cy + s * 0.34);
        cairo_line_to(context, cx + s * 0.36, cy + s * 0.34);
        cairo_line_to(context, cx + s * 0.36, cy + s * 0.12);
        cairo_stroke(context);
        break;
    case Glyph::Reset: {
        // A circular arrow turning clockwise, its head at the top.
        const double radius = s * 0.3;
        // The arc sweeps 297 degrees clockwise from the upper right round to the upper left,
        // leaving a gap of 63 degrees at the top for the head.
        const double start = std::numbers::pi * -0.3, end = std::numbers::pi * 1.35;
        cairo_new_sub_path(context);
        cairo_arc(context, cx, cy, radius, start, end);
        cairo_stroke(context);
        const double tipX = cx + radius * std::cos(end), tipY = cy + radius * std::sin(end);
        // The arc's direction of travel at its end, with length 1, so the head lies along the
        // curve.
        const double tangentX = -std::sin(end), tangentY = std::cos(end);
        const double head = s * 0.2;
        // Each side of the head runs backwards along that direction, turned by 0.6 radians, about
        // 34 degrees, to one side or the other. Their common tip is pushed forward by 0.35 of the
        // head's length, into the gap.
        for (double turn : {0.6, -0.6}) {
            const double backX = -tangentX * std::cos(turn) + tangentY * std::sin(turn);
            const double backY = -tangentY * std::cos(turn) - tangentX * std::sin(turn);
            cairo_move_to(context, tipX + tangentX * head * 0.35, tipY + tangentY * head * 0.35);
            cairo_line_to(context, tipX + tangentX * head * 0.35 + backX * head,
                          tipY + tangentY * head * 0.35 + backY * head);
        }
        cairo_stroke(context);
        break;
    }
    case Glyph::Folder:
        cairo_set_line_width(context, std::max(1.5, s * 0.09));
        cairo_move_to(context, cx - s * 0.38, cy + s * 0.3);
        cairo_line_to(context, cx - s * 0.38, cy - s * 0.28);
        cairo_line_to(context, cx - s * 0.1, cy - s * 0.28);
        cairo_line_to(context, cx, cy - s * 0.18);
        cairo_line_to(context, cx + s * 0.38, cy - s * 0.18);
        cairo_line_to(context, cx + s * 0.38, cy + s * 0.3);
        cairo_close_path(context);
        cairo_stroke(context);
        break;
    case Glyph::Disk:
        cairo_set_line_width(context, std::max(1.5, s * 0.09));
        cairo_move_to(context, cx - s * 0.34, cy - s * 0.34);
        cairo_line_to(context, cx + s * 0.2, cy - s * 0.34);
        cairo_line_to(context, cx + s * 0.34, cy - s * 0.2);
        cairo_line_to(context, cx + s * 0.34, cy + s * 0.34);
        cairo_line_to(context, cx - s * 0.34, cy + s * 0.34);
        cairo_close_path(context);
        cairo_stroke(context);
        cairo_rectangle(context, cx - s * 0.18, cy - s * 0.34, s * 0.3, s * 0.2);
        cairo_stroke(context);
        cairo_rectangle(context, cx - s * 0.2, cy + s * 0.08, s * 0.4, s * 0.26);
        cairo_stroke(context);
        break;
    case Glyph::Presets:
        for (int row = -1; row <= 1; ++row) {
            const double rowY = cy + row * s * 0.25;
            // Each dot is filled before its line is begun; otherwise the fill would take in the
            // line's path and the stroke would outline the dot.
            cairo_arc(context, cx - s * 0.32, rowY, s * 0.05, 0, 2 * std::numbers::pi);
            cairo_fill(context);
            cairo_move_to(context, cx - s * 0.14, rowY);
            cairo_line_to(context, cx + s * 0.36, rowY);
            cairo_stroke(context);
        }
        break;
    case Glyph::ArrowUp:
        Triangle(context, cx, cy, s, 0, -1);
        // The path is kept after the fill so that a thin stroke can follow it. With the pen's
        // round joins this softens the corners, growing the triangle by 0.03 of its size on each
        // side. The other three arrows work the same way.
        cairo_fill_preserve(context);
        cairo_set_line_width(context, s * 0.06);
        cairo_stroke(context);
        break;
    case Glyph::ArrowDown:
        Triangle(context, cx, cy, s, 0, 1);
        cairo_fill_preserve(context);
        cairo_set_line_width(context, s * 0.06);
        cairo_stroke(context);
        break;
    case Glyph::ArrowLeft:
        Triangle(context, cx, cy, s, -1, 0);
        cairo_fill_preserve(context);
        cairo_set_line_width(context, s * 0.06);
        cairo_stroke(context);
        break;
    case Glyph::ArrowRight:
        Triangle(context, cx, cy, s, 1, 0);
        cairo_fill_preserve(context);
        cairo_set_line_width(context, s * 0.06);
        cairo_stroke(context);
        break;
    }
    cairo_restore(context);
}

void DrawShadedWord(cairo_t* context, const char* text, double x, double y, double w, double h, Colour colour,
                    assetgen::Align align) {
    // Both passes get the same width and a height of h - 1, so they are fitted alike and the
    // shadow, one pixel lower, still ends inside h. Its strength follows the word's alpha: a word
    // at 0.5 has a shadow at 0.3.
    assetgen::DrawFittedWord(context, text, x, y + 1, w, h - 1, Rgb(0x000000, 0.6 * colour.alpha), align);
    assetgen::DrawFittedWord(context, text, x, y, w, h - 1, colour, align);
}

namespace {

// The word face's size whose capital letters are capHeight pixels tall.
double WordSizeForCap(cairo_t* context, double capHeight) {
    assetgen::SelectFace(context, assetgen::WordFace(), 100.0);
    cairo_text_extents_t capExtents;
    cairo_text_extents(context, "H", &capExtents);
    // The bearing is negative for ink above the baseline, hence the minus sign. If H is 70 tall at
    // size 100, a capHeight of 14.6 is cut to 14 and gives size 20. The context is left at size
    // 100, so callers select the face again with the result.
    return std::floor(capHeight) / (-capExtents.y_bearing / 100.0);
}

} // namespace

// Measures the ink, not the advance, so blank space at either end isn't counted. The size is the
// one DrawWordLines starts from, so the width matches a line drawn there only while nothing had to
// shrink. The caller's font is kept.
double WordInkWidth(cairo_t* context, const char* text, double capHeight) {
    cairo_save(context);
    assetgen::SelectFace(context, assetgen::WordFace(), WordSizeForCap(context, capHeight));
    cairo_text_extents_t extents;
    cairo_text_extents(context, text, &extents);
    cairo_restore(context);
    return extents.width;
}

// Draws the lines between '\n' marks at one common size, the first line's capitals starting at y,
// and returns the height the capitals really got. That can be less than capHeight when a line was
// too wide, so callers placing something beside or below the text should use the result.
double DrawWordLines(cairo_t* context, const char* text, double x, double y, double w, double capHeight,
                     double lineGap, Colour colour, bool shadow, assetgen::Align align) {
    std::vector<std::string> lines;
    std::string current;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n') {
            lines.push_back(current);
            current.clear();
        } else {
            current += *c;
        }
    }
    // The last line has no '\n' after it and is added here. Empty text therefore counts as one
    // empty line, and the capital height is still returned.
    lines.push_back(current);

    cairo_save(context);
    double size = WordSizeForCap(context, capHeight);
    for (const std::string& line : lines) {
        cairo_text_extents_t extents;
        assetgen::SelectFace(context, assetgen::WordFace(), size);
        cairo_text_extents(context, line.c_str(), &extents);
        // The size carries over from line to line and only goes down, so the line that needs the
        // smallest size sets it for all. Shrinking stops at about 4, where a very long line may
        // still be wider than w.
        while (extents.width > w && size > 4.0) {
            size -= 0.25;
            assetgen::SelectFace(context, assetgen::WordFace(), size);
            cairo_text_extents(context, line.c_str(), &extents);
        }
    }
    assetgen::SelectFace(context, assetgen::WordFace(), size);
    cairo_text_extents_t capExtents;
    cairo_text_extents(context, "H", &capExtents);
    // The capitals are measured again because the size may have shrunk. Rounding them and the
    // baseline puts the letters' feet on a pixel edge.
    const double cap = std::round(-capExtents.y_bearing);
    double baseline = std::round(y + cap);
    for (const std::string& line : lines) {
        cairo_text_extents_t extents;
        cairo_text_extents(context, line.c_str(), &extents);
        // Taking off the bearing makes the ink, not the letter's origin, start at x. With x 10, w
        // 100, ink 60 wide and a bearing of 2, left is 8; centring adds 20, so the ink runs from
        // 30 to 90 in a box from 10 to 110.
        double left = x - extents.x_bearing;
        if (align == assetgen::Align::Centre) {
            left += (w - extents.width) / 2;
        } else if (align == assetgen::Align::Right) {
            left += w - extents.width;
        }
        left = std::round(left);
        if (shadow) {
            SetColour(context, Rgb(0x000000, 0.6 * colour.alpha));
            cairo_move_to(context, left, baseline + 1);
            cairo_show_text(context, line.c_str());
        }
        SetColour(context, colour);
        cairo_move_to(context, left, baseline);
        cairo_show_text(context, line.c_str());
        // lineGap is the space between one baseline and the next line's capitals: capitals of 14
        // and a gap of 6 put baselines 20 apart. A whole gap keeps them on whole pixels.
        baseline += cap + lineGap;
    }
    cairo_restore(context);
    return cap;
}

// The same position and seed give the same value on every run, so a texture built on it comes out
// identical each time. The sums are unsigned and wrap round, which makes large products and
// negative coordinates well defined.
double Noise(int x, int y, int seed) {
    std::uint32_t value = static_cast<std::uint32_t>(x) * 374761393u +
                          static_cast<std::uint32_t>(y) * 668265263u +
                          static_cast<std::uint32_t>(seed) * 2246822519u;
    value = (value ^ (value >> 13)) * 1274126177u;
    value ^= value >> 16;
    // The low 24 bits divided by 2^24 give a value from 0 up to, but not including, 1.
    return (value & 0xFFFFFF) / static_cast<double>(0x1000000);
}

} // namespace sheetgen
