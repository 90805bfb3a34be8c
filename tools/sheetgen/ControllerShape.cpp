// The gamepad drawing shared by the controller pictures of the sheet.
#include "tools/sheetgen/ControllerShape.h"

#include <cmath>
#include <numbers>

#include "tools/sheetgen/SheetPaint.h"

namespace sheetgen {

using assetgen::RoundedRectanglePath;
using assetgen::SetColour;
using assetgen::Shade;

namespace {

// Works out where the parts of a gamepad go and paints them with cairo. LayoutController comes
// first and turns a centre, top edge, width and aspect into a ControllerLayout; DrawController
// then paints from it, back to front. The body outline and the part centres use the same unit
// coordinates, so they stay aligned at any size or aspect. The smaller drawing functions take
// plain coordinates or boxes and do not depend on a layout.
constexpr double kPi = std::numbers::pi;

void Disc(cairo_t* context, double cx, double cy, double radius) {
    cairo_new_sub_path(context);
    cairo_arc(context, cx, cy, radius, 0, 2 * kPi);
}

// A raised round button: shadow, dark ring, graphite dome.
void RoundButton(cairo_t* context, double cx, double cy, double radius, Colour dome) {
    // Sits one pixel lower and half a pixel wider than the button, so it shows mainly below it.
    Disc(context, cx, cy + 1, radius + 0.5);
    SetColour(context, Rgb(0x000000, 0.45));
    cairo_fill(context);
    Disc(context, cx, cy, radius);
    SetColour(context, Rgb(0x08090A));
    cairo_fill(context);
    // One pixel smaller than the dark disc beneath, which stays visible as the ring.
    Disc(context, cx, cy, radius - 1);
    SetVerticalGradient(context, cy - radius, cy + radius, Shade(dome, 0.3), Shade(dome, -0.35));
    cairo_fill(context);
}

} // namespace

// With cx 100, top 20, width 200 and the natural aspect, unit is 100 and stretch 1, so the left
// stick lands at x = 100 - 60 = 40 and y = 20 + 0.34 * 100 = 54.
ControllerLayout LayoutController(double cx, double top, double width, double aspect) {
    ControllerLayout layout{};
    layout.cx = cx;
    layout.top = top;
    layout.width = width;
    layout.height = width * aspect;
    layout.unit = width / 2;
    // Applies to heights only: 1 at the natural aspect, above 1 for a taller body.
    layout.stretch = aspect / kNaturalAspect;
    // Outline units: x -1 .. 1 across, y -0.5 (top edge) .. 0.62 (grip ends) before stretching.
    const auto at = [&](double x, double y) {
        return Point{cx + x * layout.unit, top + (y + 0.5) * layout.unit * layout.stretch};
    };
    const double u = layout.unit;
    layout.leftStick = at(-0.6, -0.16);
    layout.faceButtons = at(0.6, -0.16);
    layout.directionPad = at(-0.3, 0.14);
    layout.rightStick = at(0.3, 0.14);
    // Sizes use the unit without the stretch, so sticks and buttons stay round and keys square at
    // any aspect; only their centres move.
    layout.stickRadius = 0.14 * u;
    layout.padReach = 0.13 * u;
    layout.padKey = 0.115 * u;
    layout.faceSpread = 0.14 * u;
    layout.faceRadius = 0.07 * u;
    const Point screenCentre = at(0, -0.24);
    layout.screen = {screenCentre.x - 0.2 * u, screenCentre.y - 0.15 * u, 0.4 * u, 0.3 * u};
    const double shoulderWidth = 0.42 * u;
    const double bumperHeight = 0.11 * u, triggerHeight = 0.13 * u;
    // The bumpers reach 0.03 units below the body's top edge, and the triggers 0.02 below the
    // bumpers' top. Together they rise 0.19 units above layout.top, which layout.height does not
    // include, so a caller drawing shoulders must leave that room.
    const double bumperTop = top - bumperHeight + 0.03 * u;
    layout.leftBumper = {cx - 0.8 * u, bumperTop, shoulderWidth, bumperHeight};
    layout.rightBumper = {cx + 0.8 * u - shoulderWidth, bumperTop, shoulderWidth, bumperHeight};
    layout.leftTrigger = {cx - 0.74 * u, bumperTop - triggerHeight + 0.02 * u, shoulderWidth - 0.08 * u,
                          triggerHeight};
    // Mirrors the left trigger: its right edge lies 0.74 units from the centre, so its width is
    // subtracted to get x.
    layout.rightTrigger = {cx + 0.74 * u - shoulderWidth + 0.08 * u, layout.leftTrigger.y,
                           shoulderWidth - 0.08 * u, triggerHeight};
    return layout;
}

// Adds the closed outline to the current path without painting it, clockwise from the upper left.
// It reads only cx, top, unit and stretch, which is why DrawControllerShell can inset the body by
// changing a copy of the layout. For each point on the right there is one with the opposite x on
// the left; change both together to keep the body symmetrical.
void ControllerBodyPath(cairo_t* context, const ControllerLayout& layout) {
    const auto px = [&](double x) { return layout.cx + x * layout.unit; };
    const auto py = [&](double y) { return layout.top + (y + 0.5) * layout.unit * layout.stretch; };
    cairo_new_sub_path(context);
    cairo_move_to(context, px(-0.58), py(-0.44));
    cairo_curve_to(context, px(-0.3), py(-0.5), px(0.3), py(-0.5), px(0.58), py(-0.44));
    cairo_curve_to(context, px(0.86), py(-0.4), px(0.97), py(-0.14), px(0.99), py(0.14));
    cairo_curve_to(context, px(1.02), py(0.42), px(0.97), py(0.62), px(0.8), py(0.62));
    cairo_curve_to(context, px(0.66), py(0.62), px(0.6), py(0.5), px(0.5), py(0.32));
    // The underside between the grips: the curve arches from y 0.32 up to 0.2 in the middle.
    cairo_curve_to(context, px(0.36), py(0.16), px(-0.36), py(0.16), px(-0.5), py(0.32));
    cairo_curve_to(context, px(-0.6), py(0.5), px(-0.66), py(0.62), px(-0.8), py(0.62));
    cairo_curve_to(context, px(-0.97), py(0.62), px(-1.02), py(0.42), px(-0.99), py(0.14));
    cairo_curve_to(context, px(-0.97), py(-0.14), px(-0.86), py(-0.4), px(-0.58), py(-0.44));
    cairo_close_path(context);
}

void DrawControllerShell(cairo_t* context, const ControllerLayout& layout) {
    cairo_save(context);
    // Moves only the shadow; the restore below puts the body back in place.
    cairo_translate(context, 0, 3);
    ControllerBodyPath(context, layout);
    SetColour(context, Rgb(0x000000, 0.5));
    cairo_fill(context);
    cairo_restore(context);

    ControllerBodyPath(context, layout);
    SetColour(context, Rgb(0x060708));
    cairo_fill(context);
    // The shell inset by about a pixel and a half inside the dark edge.
    ControllerLayout inner = layout;
    inner.unit = layout.unit - 1.5;
    inner.top = layout.top + 1.5;
    // The unit scales both axes, so the stretch is worked out again to make the inner body exactly
    // 3 pixels shorter in proportion to layout.height. The width must be more than 3, or
    // inner.unit and this divisor reach zero.
    inner.stretch = (layout.height - 3) / (inner.unit * 2 * kNaturalAspect);
    ControllerBodyPath(context, inner);
    SetVerticalGradient(context, layout.top, layout.top + layout.height, Rgb(0x5C636D), Rgb(0x202328));
    cairo_fill(context);
    // The clip confines cairo_paint, which would otherwise cover the whole surface, to the inner
    // body. A clip can only be narrowed, so the save and restore are what lift it again.
    cairo_save(context);
    ControllerBodyPath(context, inner);
    cairo_clip(context);
    cairo_pattern_t* sheen =
        cairo_pattern_create_radial(layout.cx, layout.top - layout.width * 0.25, layout.width * 0.1,
                                    layout.cx, layout.top, layout.width * 0.7);
    cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.2);
    cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0);
    cairo_set_source(context, sheen);
    cairo_paint(context);
    // The context holds its own reference to its source, so this gives up only the one from the
    // create call.
    cairo_pattern_destroy(sheen);
    cairo_restore(context);
}

void DrawThumbstick(cairo_t* context, double cx, double cy, double radius) {
    // A dark well two pixels wider than the stick, so the stick's full extent is radius + 2.
    Disc(context, cx, cy, radius + 2);
    SetColour(context, Rgb(0x0B0C0E));
    cairo_fill(context);
    RoundButton(context, cx, cy, radius, Rgb(0x3D434B));
    Disc(context, cx, cy, radius * 0.62);
    SetPen(context, 1.0, Rgb(0x000000, 0.55));
    cairo_stroke(context);
    // A faint light circle 0.8 pixels below the dark one makes the pair read as a groove in the
    // cap.
    Disc(context, cx, cy + 0.8, radius * 0.62);
    SetPen(context, 1.0, Rgb(0xFFFFFF, 0.12));
    cairo_stroke(context);
}

void DrawDirectionPad(cairo_t* context, double cx, double cy, double reach, double key) {
    // Clockwise from the top, in the same order as the arrows, since one index picks from both.
    // The reach runs from the pad's centre to the centre of a key.
    const Point centres[4] = {{cx, cy - reach}, {cx + reach, cy}, {cx, cy + reach}, {cx - reach, cy}};
    const Glyph arrows[4] = {Glyph::ArrowUp, Glyph::ArrowRight, Glyph::ArrowDown, Glyph::ArrowLeft};
    for (int side = 0; side < 4; ++side) {
        const double x = centres[side].x - key / 2, y = centres[side].y - key / 2;
        RoundedRectanglePath(context, x - 0.5, y + 0.5, key + 1, key + 1, key * 0.25);
        SetColour(context, Rgb(0x000000, 0.45));
        cairo_fill(context);
        RoundedRectanglePath(context, x - 0.5, y - 0.5, key + 1, key + 1, key * 0.25);
        SetColour(context, Rgb(0x08090A));
        cairo_fill(context);
        // The dark plate extends half a pixel beyond the key and this face stops half a pixel
        // inside it, which leaves a one-pixel edge.
        RoundedRectanglePath(context, x + 0.5, y + 0.5, key - 1, key - 1, key * 0.2);
        SetVerticalGradient(context, y, y + key, Rgb(0x6A717B), Rgb(0x30343A));
        cairo_fill(context);
        DrawGlyph(context, arrows[side], centres[side].x, centres[side].y, key * 0.95, Rgb(0xFFFFFF, 0.8));
    }
}

void DrawFaceButtons(cairo_t* context, double cx, double cy, double spread, double radius) {
    RoundButton(context, cx, cy - spread, radius, Rgb(0x4A515A));
    RoundButton(context, cx - spread, cy, radius, Rgb(0x4A515A));
    RoundButton(context, cx + spread, cy, radius, Rgb(0x4A515A));
    RoundButton(context, cx, cy + spread, radius, Rgb(0x4A515A));
}

void DrawShoulderKey(cairo_t* context, const Box& box, const char* name) {
    // Half the height rounds the ends fully. The face below is inset by one pixel and its radius
    // reduced by one, so the edge keeps an even width around the corners.
    const double radius = box.h / 2;
    RoundedRectanglePath(context, box.x, box.y, box.w, box.h, radius);
    SetColour(context, Rgb(0x08090A));
    cairo_fill(context);
    RoundedRectanglePath(context, box.x + 1, box.y + 1, box.w - 2, box.h - 2, radius - 1);
    SetVerticalGradient(context, box.y, box.y + box.h, Rgb(0x5E656F), Rgb(0x2A2E34));
    cairo_fill(context);
    if (name != nullptr) {
        // Half the box height in whole pixels, at most 9: a height of 13 gives 6, and 20 gives 9.
        // Rounding the top as well starts the letters on a whole pixel.
        const double capHeight = std::min(9.0, std::floor(box.h * 0.5));
        DrawWordLines(context, name, box.x + 2, std::round(box.y + (box.h - capHeight) / 2), box.w - 4,
                      capHeight, 0, Rgb(assetgen::kWhite), true);
    }
}

void DrawController(cairo_t* context, const ControllerLayout& layout, bool withShoulders) {
    // Triggers come first, then bumpers, then the shell, so that each covers the lower edge of the
    // one before. Painted after the shell, the bumpers would lie on top of the body.
    if (withShoulders) {
        DrawShoulderKey(context, layout.leftTrigger, nullptr);
        DrawShoulderKey(context, layout.rightTrigger, nullptr);
        DrawShoulderKey(context, layout.leftBumper, nullptr);
        DrawShoulderKey(context, layout.rightBumper, nullptr);
    }
    DrawControllerShell(context, layout);
    const Box& screen = layout.screen;
    RoundedRectanglePath(context, screen.x - 1.5, screen.y - 1.5, screen.w + 3, screen.h + 3, 3);
    SetColour(context, Rgb(0x0A0B0C));
    cairo_fill(context);
    RoundedRectanglePath(context, screen.x, screen.y, screen.w, screen.h, 2);
    SetVerticalGradient(context, screen.y, screen.y + screen.h, Rgb(0x15181C), Rgb(0x050607));
    // Keeps the path so that the thin light outline follows the same rectangle.
    cairo_fill_preserve(context);
    SetPen(context, 1.0, Rgb(0xFFFFFF, 0.12));
    cairo_stroke(context);
    DrawThumbstick(context, layout.leftStick.x, layout.leftStick.y, layout.stickRadius);
    DrawThumbstick(context, layout.rightStick.x, layout.rightStick.y, layout.stickRadius);
    DrawDirectionPad(context, layout.directionPad.x, layout.directionPad.y, layout.padReach, layout.padKey);
    DrawFaceButtons(context, layout.faceButtons.x, layout.faceButtons.y, layout.faceSpread,
                    layout.faceRadius);
}

} // namespace sheetgen
