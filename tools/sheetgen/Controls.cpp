// Buttons, check boxes, slider parts, list marks and button icons of the sheet.
#include "tools/sheetgen/Controls.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "tools/sheetgen/SheetPaint.h"

namespace sheetgen {

using assetgen::Align;
using assetgen::RoundedRectanglePath;
using assetgen::SetColour;
using assetgen::Shade;

namespace {

// Paints the sheet's small controls with cairo, each in its own sprite with the origin at the top
// left and whole-pixel sizes. Shapes are layered back to front: a dark edge or shadow, a gradient
// body, then glyph or text, so the order of calls decides what stays visible. The five buttons
// built on DrawFace add the offset it returns to the vertical position of their contents, which
// keeps those aligned with the face. The art record supplies look, glyph, label and parameter, and
// these choose colours and variants. Nothing is kept between calls except what is left in the
// cairo context.
const Colour kFaceGraphite = Rgb(0x3A3F47);
const Colour kWhiteInk = Rgb(assetgen::kWhite);
const Colour kGoldInk = Rgb(assetgen::kGold);

// The glyph's colour on a face: a little brighter when hovered, dimmer when pressed.
Colour InkFor(Look look, Colour ink) {
    if (look == Look::Pressed) {
        return Shade(ink, -0.18);
    }
    return ink;
}

// Only adds a circle to the path; the caller fills or strokes it. The new sub-path matters because
// cairo_arc would otherwise draw a line from the current point to the start of the circle.
void Disc(cairo_t* context, double cx, double cy, double radius) {
    cairo_new_sub_path(context);
    cairo_arc(context, cx, cy, radius, 0, 2 * std::numbers::pi);
}

} // namespace

void DrawWindowButton(cairo_t* context, const SpriteArt& art, int width, int height) {
    const bool close = art.glyph == Glyph::Cross;
    // The close button warms to red under the pointer, the others light up in graphite.
    const Colour base = close && art.look != Look::Normal ? Rgb(0xB8322B) : kFaceGraphite;
    // Half the shorter side gives fully round ends. The face is taken as one pixel less than the
    // sprite's height, so a 20 by 21 sprite gets radius 10 and a true circle.
    const double radius = std::min(width, height - 1) / 2.0;
    const double offset = DrawFace(context, 0, 0, width, height, radius, art.look, base);
    const double faceHeight = height - 1;
    // Sized from the shorter side so that the glyph stays inside the round face even when the
    // sprite is wider than it is tall.
    const double glyphSize = std::min<double>(width, faceHeight) * (art.glyph == Glyph::Info ? 0.62 : 0.72);
    DrawGlyph(context, art.glyph, width / 2.0, offset + faceHeight / 2.0, glyphSize,
              InkFor(art.look, kWhiteInk));
}

void DrawLabelButton(cairo_t* context, const SpriteArt& art, int width, int height) {
    const double offset = DrawFace(context, 0, 0, width, height, 6, art.look, kFaceGraphite);
    const double faceHeight = height - 1;
    // Text and glyph both scale with the face. At height 25 the face is 24, the caps round(8.16) =
    // 8 and the glyph 13.44 wide.
    const double capHeight = std::round(faceHeight * 0.34);
    double textLeft = 6, textWidth = width - 12;
    if (art.glyph != Glyph::None) {
        const double glyphSize = faceHeight * 0.56;
        const double glyphCentre = 6 + glyphSize / 2;
        DrawGlyph(context, art.glyph, glyphCentre, offset + faceHeight / 2.0, glyphSize,
                  InkFor(art.look, kGoldInk));
        // The text starts 4 pixels after the glyph and stops 7 short of the right edge. With the
        // 13.44 glyph and a width of 100 it starts at 23.44 and gets 69.56 pixels.
        textLeft = 6 + glyphSize + 4;
        textWidth = width - textLeft - 7;
    }
    DrawWordLines(context, art.label, textLeft, offset + std::round((faceHeight - capHeight) / 2), textWidth,
                  capHeight, 0, InkFor(art.look, kWhiteInk), true);
}

void DrawStackedButton(cairo_t* context, const SpriteArt& art, int width, int height) {
    const bool green = art.parameter == 1;
    const Colour base = green ? Rgb(0x108A1A) : kFaceGraphite;
    const double offset = DrawFace(context, 0, 0, width, height, 7, art.look, base);
    const double faceHeight = height - 1;
    // A line break in the label selects the tighter layout: smaller glyph, higher centre and
    // smaller caps, which makes room for the second line. The label must not be null, as strchr
    // reads it.
    const bool twoLines = std::strchr(art.label, '\n') != nullptr;
    const double glyphSize = twoLines ? 18 : 24;
    const double glyphCentreY = offset + (twoLines ? 13 : 17.5);
    DrawGlyph(context, art.glyph, width / 2.0, glyphCentreY, glyphSize,
              InkFor(art.look, green ? kWhiteInk : kGoldInk));
    const double capHeight = twoLines ? 8 : 9;
    // Measured up from the bottom of the face. At height 50 the face is 49, so a single line
    // starts at 34 and its 9-pixel caps end at 43, while two lines start at 26.
    const double textTop = offset + (twoLines ? faceHeight - 23 : faceHeight - 15);
    DrawWordLines(context, art.label, 3, textTop, width - 6, capHeight, 3, InkFor(art.look, kWhiteInk), true);
}

void DrawActionButton(cairo_t* context, const SpriteArt& art, int width, int height) {
    const double radius = std::min(width, height - 1) / 2.0;
    const double offset = DrawFace(context, 0, 0, width, height, radius, art.look, kFaceGraphite);
    const bool ok = art.glyph == Glyph::Tick;
    Colour ink = ok ? Rgb(0x2BD13A) : Rgb(0xF0483E);
    // The hover lift is applied here because InkFor alters the ink only for Pressed. A look is one
    // value, so brightening and dimming cannot both apply.
    if (art.look == Look::Hover) {
        ink = Shade(ink, 0.25);
    }
    const double faceHeight = height - 1;
    // The shadow is the same glyph one pixel lower and has to come first, so that the coloured
    // glyph covers all but its lower rim. The save and restore keep state set for the shadow from
    // reaching the second glyph.
    cairo_save(context);
    DrawGlyph(context, art.glyph, width / 2.0, offset + faceHeight / 2.0 + 1, faceHeight * 0.74,
              Rgb(0x000000, 0.45));
    cairo_restore(context);
    DrawGlyph(context, art.glyph, width / 2.0, offset + faceHeight / 2.0, faceHeight * 0.74,
              InkFor(art.look, ink));
}

void DrawCheckBox(cairo_t* context, const SpriteArt& art, int width, int height) {
    const bool on = art.look == Look::On || art.look == Look::OnHover;
    const bool hovered = art.look == Look::Hover || art.look == Look::OnHover;
    // Outer dark ring, then a sunken well or a lit green face.
    RoundedRectanglePath(context, 0, 0, width, height, 5);
    SetColour(context, Rgb(0x08090A));
    cairo_fill(context);
    // One pixel in on every side, with the corner radius reduced by one as well, so the inner
    // corners run parallel to the outer ones.
    RoundedRectanglePath(context, 1, 1, width - 2, height - 2, 4);
    if (on) {
        const Colour green = Rgb(hovered ? 0x19C22A : 0x00A000);
        // Light above dark makes the face look raised; the unchecked branch runs from dark to
        // lighter instead, which reads as a hollow.
        SetVerticalGradient(context, 1, height - 1, Shade(green, 0.2), Shade(green, -0.25));
    } else {
        SetVerticalGradient(context, 1, height - 1, Rgb(hovered ? 0x14161A : 0x0F1113),
                            Rgb(hovered ? 0x33383F : 0x272B30));
    }
    cairo_fill(context);
    // A one-pixel pen is centred on its path, so the half-pixel inset puts the line exactly on the
    // outermost pixels instead of smearing it over two rows.
    RoundedRectanglePath(context, 0.5, 0.5, width - 1, height - 1, 4.5);
    SetPen(context, 1.0, hovered ? Rgb(assetgen::kGold, 0.95) : Rgb(0x596069));
    cairo_stroke(context);
    if (on) {
        DrawGlyph(context, Glyph::Tick, width / 2.0, height / 2.0 + 1, width * 0.78, Rgb(0x000000, 0.35));
        DrawGlyph(context, Glyph::Tick, width / 2.0, height / 2.0, width * 0.78, kWhiteInk);
    }
}

void DrawSliderKnob(cairo_t* context, const SpriteArt&, int width, int height) {
    const double cx = width / 2.0, cy = height / 2.0, radius = std::min(width, height) / 2.0;
    Disc(context, cx, cy, radius);
    SetColour(context, Rgb(0x08090A));
    cairo_fill(context);
    Disc(context, cx, cy, radius - 1);
    SetVerticalGradient(context, cy - radius, cy + radius, Rgb(0xE9ECEF), Rgb(0x7D848D));
    cairo_fill(context);
    // The gradient here runs opposite to the one on the rim, which makes the middle look dished.
    // At 20 pixels the discs have radii 10, 9 and 6; the shorter side must exceed 8 for this one
    // to have any size.
    Disc(context, cx, cy, radius - 4);
    SetVerticalGradient(context, cy - radius, cy + radius, Rgb(0x8A9099), Rgb(0xD2D6DB));
    cairo_fill(context);
    Disc(context, cx, cy, 1.6);
    SetColour(context, Rgb(0x16C424));
    cairo_fill(context);
}

void DrawSliderTrack(cairo_t* context, const SpriteArt&, int width, int height) {
    // Rounded so that the groove starts on a whole pixel. At height 20 it covers 7 to 13, its
    // lighter edge 6 to 14, and the green line at 10.5 fills the single row from 10 to 11.
    const double grooveHeight = 6, top = std::round((height - grooveHeight) / 2);
    RoundedRectanglePath(context, 0, top - 1, width, grooveHeight + 2, (grooveHeight + 2) / 2);
    SetColour(context, Rgb(0x3E444C));
    cairo_fill(context);
    RoundedRectanglePath(context, 1, top, width - 2, grooveHeight, grooveHeight / 2);
    SetVerticalGradient(context, top, top + grooveHeight, Rgb(0x050606), Rgb(0x1E2125));
    cairo_fill(context);
    // A fine green line along the groove's floor ties the slider to the accent colour.
    cairo_move_to(context, 4, top + grooveHeight - 2.5);
    cairo_line_to(context, width - 4, top + grooveHeight - 2.5);
    SetPen(context, 1.0, Rgb(assetgen::kGreen, 0.55));
    cairo_stroke(context);
}

void DrawListMark(cairo_t* context, const SpriteArt& art, int width, int height) {
    RoundedRectanglePath(context, 0.5, 0.5, width - 1, height - 1, 3);
    if (art.parameter == 1) {
        SetColour(context, kGoldInk);
        cairo_fill_preserve(context);
        SetPen(context, 1.0, Rgb(0xFFE27A));
        cairo_stroke(context);
        // These points are fixed, centred close to (6, 6), so they suit a box of about 12 pixels.
        // Unlike the minus and plus strokes below, they do not follow width and height.
        cairo_move_to(context, 2.8, 6.2);
        cairo_line_to(context, 5.0, 8.6);
        cairo_line_to(context, 9.3, 3.4);
        SetPen(context, 1.7, Rgb(0x1A1300));
        cairo_stroke(context);
        return;
    }
    SetColour(context, Rgb(0x101214));
    cairo_fill_preserve(context);
    SetPen(context, 1.0, Rgb(0xB4BAC2));
    cairo_stroke(context);
    if (art.parameter >= 2) {
        SetPen(context, 1.6, kWhiteInk);
        // Set after SetPen so that this cap is the one in force at the stroke. Flat ends stop
        // exactly 3 pixels from the edges, where round ones would reach 0.8 further.
        cairo_set_line_cap(context, CAIRO_LINE_CAP_BUTT);
        cairo_move_to(context, 3, height / 2.0);
        cairo_line_to(context, width - 3, height / 2.0);
        // The upright joins the same path as the bar, so one stroke paints both halves of the
        // plus.
        if (art.parameter == 3) {
            cairo_move_to(context, width / 2.0, 3);
            cairo_line_to(context, width / 2.0, height - 3);
        }
        cairo_stroke(context);
    }
}

void DrawFireButton(cairo_t* context, const SpriteArt& art, int width, int height) {
    // Only Look::On lights the key and whitens its text; any other look just changes what DrawFace
    // paints.
    const bool on = art.look == Look::On;
    const double offset = DrawFace(context, 0, 0, width, height, 8, art.look, kFaceGraphite);
    // A status light along the top tells on from off at a glance.
    const double lightY = offset + 7;
    RoundedRectanglePath(context, width / 2.0 - 8, lightY - 2, 16, 4, 2);
    SetColour(context, on ? Rgb(0xB8FFB0) : Rgb(0x111315));
    cairo_fill(context);
    if (on) {
        cairo_pattern_t* glow = cairo_pattern_create_radial(width / 2.0, lightY, 1, width / 2.0, lightY, 12);
        cairo_pattern_add_color_stop_rgba(glow, 0, 0.75, 1, 0.7, 0.6);
        cairo_pattern_add_color_stop_rgba(glow, 1, 0.75, 1, 0.7, 0);
        cairo_set_source(context, glow);
        // Painting everywhere is fine here: a cairo gradient continues its last stop beyond the
        // outer circle, and that stop is fully transparent, so the glow ends 12 pixels from the
        // light.
        cairo_paint(context);
        cairo_pattern_destroy(glow);
    }
    const bool single = std::strlen(art.label) == 1;
    // Shorter names get larger caps: one character 15, two 12, longer ones 9. An empty label also
    // takes 12.
    const double capHeight = single ? 15 : (std::strlen(art.label) <= 2 ? 12 : 9);
    // Centres the caps in the part of the face below the top 12 pixels, which belong to the light.
    // At height 40 with 15-pixel caps that is 12 + 6 = 18, leaving 6 below.
    const double textTop = offset + std::round(12 + (height - 1 - 12 - capHeight) / 2);
    DrawWordLines(context, art.label, 4, textTop, width - 8, capHeight, 0, on ? kWhiteInk : Rgb(0xD7DADE),
                  true);
}

void DrawRemapIcon(cairo_t* context, const SpriteArt& art, int width, int) {
    const double cx = width / 2.0;
    const double cy = 14;
    const Colour ring = Rgb(0x08090A);
    const Colour top = Rgb(0x5A616B), bottom = Rgb(0x2A2E34);
    // Every shape sits on a soft shadow so the icon lifts off the controller picture.
    auto shape = [&](double grow, double down) {
        switch (art.glyph) {
        case Glyph::Bumper:
            RoundedRectanglePath(context, 1 - grow, 6 - grow + down, width - 2 + 2 * grow, 17 + 2 * grow,
                                 8.5 + grow);
            break;
        case Glyph::Trigger:
            RoundedRectanglePath(context, 3 - grow, 1 - grow + down, width - 6 + 2 * grow, 26 + 2 * grow,
                                 7 + grow);
            break;
        case Glyph::ArrowUp:
        case Glyph::ArrowDown:
        case Glyph::ArrowLeft:
        case Glyph::ArrowRight:
            RoundedRectanglePath(context, 1.5 - grow, 1.5 - grow + down, width - 3 + 2 * grow, 25 + 2 * grow,
                                 5 + grow);
            break;
        default:
            Disc(context, cx, cy + down, 12.5 + grow);
            break;
        }
    };
    // For a round icon the shadow and ring have radius 13 and the body 12, leaving a one-pixel
    // ring. The shadow is 2 lower and ends at y 29.
    shape(0.5, 2);
    SetColour(context, Rgb(0x000000, 0.45));
    cairo_fill(context);
    shape(0.5, 0);
    SetColour(context, ring);
    cairo_fill(context);
    shape(-0.5, 0);
    SetVerticalGradient(context, 0, 28, top, bottom);
    cairo_fill(context);
    // For the round icon this is radius 11.5, so the one-pixel highlight covers 11 to 12 and ends
    // flush with the body's edge.
    shape(-1.0, 0);
    SetPen(context, 1.0, Rgb(0xFFFFFF, 0.22));
    cairo_stroke(context);
    if (art.glyph == Glyph::Stick) {
        Disc(context, cx, cy, 8.5);
        SetPen(context, 1.0, Rgb(0x000000, 0.5));
        cairo_stroke(context);
    }
    // A null label means the glyph itself is the icon's mark; otherwise the text replaces it and
    // the glyph only chooses the shape.
    if (art.label == nullptr) {
        DrawGlyph(context, art.glyph, cx, cy, 22, kWhiteInk);
        return;
    }
    const std::size_t length = std::strlen(art.label);
    const double capHeight = length == 1 ? 11 : (length == 2 ? 9 : 6);
    DrawWordLines(context, art.label, 3, std::round(cy - capHeight / 2), width - 6, capHeight, 0, kWhiteInk,
                  true);
}

void DrawScale(cairo_t* context, const SpriteArt&, int width, int height) {
    const double cx = width / 2.0;
    RoundedRectanglePath(context, cx - 3, 1, 6, height - 2, 3);
    SetColour(context, Rgb(0x3E444C));
    cairo_fill(context);
    RoundedRectanglePath(context, cx - 2, 2, 4, height - 4, 2);
    SetColour(context, Rgb(0x07080A));
    cairo_fill(context);
    // Ticks either side of the groove: long gold ones at the ends and the middle, short grey ones between.
    for (int tick = 0; tick <= 8; ++tick) {
        const bool major = tick % 4 == 0;
        // Nine ticks are spread between 5 pixels from the top and 5 from the bottom. At height 90
        // they fall 10 apart, from 5 to 85; rounding and adding a half then puts each line on one
        // pixel row.
        const double y = std::round(5 + tick * (height - 10) / 8.0) + 0.5;
        // A long tick reaches the sprite's edge. At width 20 the left one runs from 0 to 7, while
        // a short one covers only 5 to 7.
        const double length = major ? cx - 3 : 2;
        cairo_move_to(context, cx - 3 - length, y);
        cairo_line_to(context, cx - 3, y);
        cairo_move_to(context, cx + 3, y);
        cairo_line_to(context, cx + 3 + length, y);
        SetPen(context, 1.0, major ? kGoldInk : Rgb(0x8A9099));
        cairo_set_line_cap(context, CAIRO_LINE_CAP_BUTT);
        cairo_stroke(context);
    }
}

} // namespace sheetgen
