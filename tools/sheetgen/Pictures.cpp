// The sheet's pictures: shared tiles, icons and badges, controller drawings, notices, the logo and word
// sprites.
#include "tools/sheetgen/Pictures.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "tools/sheetgen/ControllerShape.h"
#include "tools/sheetgen/SheetPaint.h"

namespace sheetgen {

using assetgen::Align;
using assetgen::RoundedRectanglePath;
using assetgen::SetColour;
using assetgen::Shade;

namespace {

constexpr double kPi = std::numbers::pi;
const Colour kWhiteInk = Rgb(assetgen::kWhite);
const Colour kGoldInk = Rgb(assetgen::kGold);
const Colour kGreenInk = Rgb(0x1DBA2B);

void Disc(cairo_t* context, double cx, double cy, double radius) {
    cairo_new_sub_path(context);
    cairo_arc(context, cx, cy, radius, 0, 2 * kPi);
}

// A raised round button of the controller: dark ring, graphite dome, a glint.
void ControllerButton(cairo_t* context, double cx, double cy, double radius, Colour dome) {
    Disc(context, cx, cy + 1, radius + 0.5);
    SetColour(context, Rgb(0x000000, 0.45));
    cairo_fill(context);
    Disc(context, cx, cy, radius);
    SetColour(context, Rgb(0x08090A));
    cairo_fill(context);
    Disc(context, cx, cy, radius - 1);
    SetVerticalGradient(context, cy - radius, cy + radius, Shade(dome, 0.3), Shade(dome, -0.35));
    cairo_fill(context);
}

// A thumbstick from the front: well, cap and grip ring.
void Thumbstick(cairo_t* context, double cx, double cy, double radius) {
    Disc(context, cx, cy, radius + 2);
    SetColour(context, Rgb(0x0B0C0E));
    cairo_fill(context);
    ControllerButton(context, cx, cy, radius, Rgb(0x3D434B));
    Disc(context, cx, cy, radius * 0.62);
    SetPen(context, 1.0, Rgb(0x000000, 0.55));
    cairo_stroke(context);
    Disc(context, cx, cy + 0.8, radius * 0.62);
    SetPen(context, 1.0, Rgb(0xFFFFFF, 0.12));
    cairo_stroke(context);
}

// A cross-shaped direction pad centred on (cx, cy); arm is its half-length, thickness its arm width.
void DirectionPad(cairo_t* context, double cx, double cy, double arm, double thickness) {
    const double t = thickness / 2;
    auto cross = [&](double grow, double down) {
        cairo_new_sub_path(context);
        RoundedRectanglePath(context, cx - arm - grow, cy - t - grow + down, 2 * (arm + grow), 2 * (t + grow),
                             2);
        RoundedRectanglePath(context, cx - t - grow, cy - arm - grow + down, 2 * (t + grow), 2 * (arm + grow),
                             2);
    };
    cairo_save(context);
    cairo_set_fill_rule(context, CAIRO_FILL_RULE_WINDING);
    cross(1.0, 1.5);
    SetColour(context, Rgb(0x000000, 0.45));
    cairo_fill(context);
    cross(1.0, 0);
    SetColour(context, Rgb(0x08090A));
    cairo_fill(context);
    cross(0, 0);
    SetVerticalGradient(context, cy - arm, cy + arm, Rgb(0x656C76), Rgb(0x2C3036));
    cairo_fill(context);
    cairo_restore(context);
}

// Four face buttons in a diamond around (cx, cy).
void FaceButtons(cairo_t* context, double cx, double cy, double spread, double radius) {
    ControllerButton(context, cx, cy - spread, radius, Rgb(0x4A515A));
    ControllerButton(context, cx - spread, cy, radius, Rgb(0x4A515A));
    ControllerButton(context, cx + spread, cy, radius, Rgb(0x4A515A));
    ControllerButton(context, cx, cy + spread, radius, Rgb(0x4A515A));
}

// A double-headed arrow from (x0, y0) to (x1, y1) in round-capped strokes.
void DoubleArrow(cairo_t* context, double x0, double y0, double x1, double y1, double head, double width,
                 Colour colour) {
    const double length = std::hypot(x1 - x0, y1 - y0);
    const double dx = (x1 - x0) / length, dy = (y1 - y0) / length;
    SetPen(context, width, colour);
    cairo_move_to(context, x0, y0);
    cairo_line_to(context, x1, y1);
    for (int end = 0; end < 2; ++end) {
        const double tipX = end == 0 ? x0 : x1, tipY = end == 0 ? y0 : y1;
        const double sx = end == 0 ? dx : -dx, sy = end == 0 ? dy : -dy;
        cairo_move_to(context, tipX + sx * head - sy * head * 0.8, tipY + sy * head + sx * head * 0.8);
        cairo_line_to(context, tipX, tipY);
        cairo_line_to(context, tipX + sx * head + sy * head * 0.8, tipY + sy * head - sx * head * 0.8);
    }
    cairo_stroke(context);
}

// A dark rounded plate that groups a controller part.
void PartPlate(cairo_t* context, double x, double y, double w, double h) {
    RoundedRectanglePath(context, x, y, w, h, 10);
    SetVerticalGradient(context, y, y + h, Rgb(0x2B2F35), Rgb(0x1C1F23));
    cairo_fill_preserve(context);
    SetPen(context, 1.0, Rgb(0x4A5059));
    cairo_stroke(context);
}

// A shoulder part (bumper or trigger) with its name.
void ShoulderPart(cairo_t* context, double x, double y, double w, double h, double radius, const char* name) {
    RoundedRectanglePath(context, x, y + 1, w, h, radius);
    SetColour(context, Rgb(0x000000, 0.45));
    cairo_fill(context);
    RoundedRectanglePath(context, x, y, w, h, radius);
    SetColour(context, Rgb(0x08090A));
    cairo_fill(context);
    RoundedRectanglePath(context, x + 1, y + 1, w - 2, h - 2, radius - 1);
    SetVerticalGradient(context, y, y + h, Rgb(0x5E656F), Rgb(0x2A2E34));
    cairo_fill(context);
    const double capHeight = std::min(9.0, std::floor(h * 0.45));
    DrawWordLines(context, name, x + 2, std::round(y + (h - capHeight) / 2), w - 4, capHeight, 0, kWhiteInk,
                  true);
}

} // namespace

void DrawTile(cairo_t* context, const SpriteArt& art, int width, int) {
    assetgen::DrawSlotTile(context, art.parameter, art.look == Look::Highlighted, 0, 0, width);
}

void DrawIcon(cairo_t* context, const SpriteArt& art, int width, int) {
    assetgen::DrawFeatureIcon(context, art.parameter, 0, 0, width, art.look == Look::Highlighted);
}

void DrawBadgeSprite(cairo_t* context, const SpriteArt& art, int width, int) {
    assetgen::DrawBadge(context, art.parameter, 0, 0, width);
}

void DrawStickPicture(cairo_t* context, const SpriteArt&, int width, int height) {
    // The stick leans into the picture: a base ring, the shaft, and the cap seen slightly from above.
    const double cx = 52, baseY = 70;
    cairo_save(context);
    cairo_translate(context, cx, baseY);
    cairo_scale(context, 1.0, 0.42);
    Disc(context, 0, 6, 44);
    SetColour(context, Rgb(0x000000, 0.5));
    cairo_fill(context);
    Disc(context, 0, 0, 42);
    cairo_restore(context);
    SetVerticalGradient(context, baseY - 18, baseY + 18, Rgb(0x1A1D21), Rgb(0x3B4148));
    cairo_fill(context);
    cairo_save(context);
    cairo_translate(context, cx, baseY);
    cairo_scale(context, 1.0, 0.42);
    Disc(context, 0, 0, 42);
    cairo_restore(context);
    SetPen(context, 1.0, Rgb(0x6A717B));
    cairo_stroke(context);
    // Shaft.
    cairo_rectangle(context, cx - 9, baseY - 30, 18, 30);
    cairo_pattern_t* shaft = cairo_pattern_create_linear(cx - 9, 0, cx + 9, 0);
    cairo_pattern_add_color_stop_rgb(shaft, 0, 0.10, 0.11, 0.12);
    cairo_pattern_add_color_stop_rgb(shaft, 0.45, 0.32, 0.34, 0.37);
    cairo_pattern_add_color_stop_rgb(shaft, 1, 0.08, 0.09, 0.10);
    cairo_set_source(context, shaft);
    cairo_fill(context);
    cairo_pattern_destroy(shaft);
    // Cap: side band then top face.
    const double capY = baseY - 38;
    cairo_save(context);
    cairo_translate(context, cx, capY + 8);
    cairo_scale(context, 1.0, 0.45);
    Disc(context, 0, 0, 33);
    cairo_restore(context);
    SetColour(context, Rgb(0x17191C));
    cairo_fill(context);
    cairo_save(context);
    cairo_translate(context, cx, capY);
    cairo_scale(context, 1.0, 0.45);
    Disc(context, 0, 0, 33);
    cairo_restore(context);
    SetVerticalGradient(context, capY - 15, capY + 15, Rgb(0x6E7681), Rgb(0x353A41));
    cairo_fill_preserve(context);
    SetPen(context, 1.0, Rgb(0x08090A));
    cairo_stroke(context);
    for (double ring : {24.0, 15.0}) {
        cairo_save(context);
        cairo_translate(context, cx, capY);
        cairo_scale(context, 1.0, 0.45);
        Disc(context, 0, 0, ring);
        cairo_restore(context);
        SetPen(context, 1.2, Rgb(0x000000, 0.45));
        cairo_stroke(context);
    }
    // The up-and-down arrow.
    const double arrowX = width - 22;
    DoubleArrow(context, arrowX, 8, arrowX, height - 9, 9, 4, kGoldInk);
}

void DrawSwapPicture(cairo_t* context, const SpriteArt&, int, int) {
    // Check boxes sit on the arrows at x 142 to 164 and rows centred on y 33, 108 and 183.
    const double rowCentres[3] = {33, 108, 183};
    const double leftX = 4, rightX = 187, plateWidth = 114, plateHeight = 64;
    for (int row = 0; row < 3; ++row) {
        const double cy = rowCentres[row];
        PartPlate(context, leftX, cy - plateHeight / 2, plateWidth, plateHeight);
        PartPlate(context, rightX, cy - plateHeight / 2, plateWidth, plateHeight);
        DoubleArrow(context, 123, cy, 182, cy, 7, 3, kGoldInk);
    }
    const double leftCentre = leftX + plateWidth / 2, rightCentre = rightX + plateWidth / 2;
    DirectionPad(context, leftCentre, rowCentres[0], 22, 13);
    FaceButtons(context, rightCentre, rowCentres[0], 16, 8.5);
    Thumbstick(context, leftCentre, rowCentres[1], 19);
    Thumbstick(context, rightCentre, rowCentres[1], 19);
    for (int side = 0; side < 2; ++side) {
        const double x = side == 0 ? leftX + 14 : rightX + 14;
        ShoulderPart(context, x, rowCentres[2] - 24, plateWidth - 28, 20, 8, side == 0 ? "LT" : "RT");
        ShoulderPart(context, x, rowCentres[2] + 2, plateWidth - 28, 18, 9, side == 0 ? "LB" : "RB");
    }
}

void DrawRemapController(cairo_t* context, const SpriteArt&, int width, int) {
    // Target circles, relative to the picture: the drop targets are 18 x 19 at x 6 (left) and 246 (right),
    // rows at y 8, 39, 69, 99, 132, 162 and 192; the circles sit exactly under them.
    const double targetRows[7] = {8, 39, 69, 99, 132, 162, 192};
    const double leftX = 6, rightX = 246;
    const double bodyCx = width / 2.0, bodyTop = 34, bodyWidth = 196;
    DrawControllerBody(context, bodyCx, bodyTop, bodyWidth);

    // Parts, in picture coordinates.
    struct Point {
        double x, y;
    };
    const Point leftStick{86, 84}, rightStick{160, 124}, dpadCentre{106, 124}, faceCentre{186, 84};
    const double dpadReach = 11, faceSpread = 11;
    ShoulderPart(context, 52, 20, 44, 12, 6, "LT");
    ShoulderPart(context, 174, 20, 44, 12, 6, "RT");
    ShoulderPart(context, 58, 34, 40, 9, 4.5, "");
    ShoulderPart(context, 172, 34, 40, 9, 4.5, "");
    Thumbstick(context, leftStick.x, leftStick.y, 12);
    Thumbstick(context, rightStick.x, rightStick.y, 12);
    DirectionPad(context, dpadCentre.x, dpadCentre.y, 12, 8);
    FaceButtons(context, faceCentre.x, faceCentre.y, faceSpread, 5.5);

    // Leader lines from each circle to its part; each ends on a small dot.
    struct Leader {
        double targetX, targetY;
        Point part;
    };
    const Leader leaders[14] = {
        {leftX, targetRows[0], {60, 26}},                                   // LT
        {leftX, targetRows[1], {66, 38}},                                   // LB
        {leftX, targetRows[2], {leftStick.x - 8, leftStick.y - 4}},         // LS
        {leftX, targetRows[3], {dpadCentre.x - dpadReach, dpadCentre.y}},   // DPad left
        {leftX, targetRows[4], {dpadCentre.x, dpadCentre.y - dpadReach}},   // DPad up
        {leftX, targetRows[5], {dpadCentre.x, dpadCentre.y + dpadReach}},   // DPad down
        {leftX, targetRows[6], {dpadCentre.x + dpadReach, dpadCentre.y}},   // DPad right
        {rightX, targetRows[0], {204, 38}},                                 // RB
        {rightX, targetRows[1], {210, 26}},                                 // RT
        {rightX, targetRows[2], {faceCentre.x, faceCentre.y - faceSpread}}, // Y
        {rightX, targetRows[3], {faceCentre.x + faceSpread, faceCentre.y}}, // B
        {rightX, targetRows[4], {faceCentre.x - faceSpread, faceCentre.y}}, // X
        {rightX, targetRows[5], {faceCentre.x, faceCentre.y + faceSpread}}, // A
        {rightX, targetRows[6], {rightStick.x + 8, rightStick.y + 4}},      // RS
    };
    for (const Leader& leader : leaders) {
        const double cx = leader.targetX + 9, cy = leader.targetY + 9.5;
        const bool left = leader.targetX < width / 2.0;
        const double startX = left ? cx + 9 : cx - 9;
        const double bendX = left ? 30 : width - 30;
        cairo_move_to(context, startX, cy);
        cairo_line_to(context, bendX, cy);
        cairo_line_to(context, leader.part.x, leader.part.y);
        SetPen(context, 1.0, Rgb(assetgen::kGold, 0.7));
        cairo_stroke(context);
        Disc(context, leader.part.x, leader.part.y, 1.8);
        SetColour(context, kGoldInk);
        cairo_fill(context);
    }
    for (const Leader& leader : leaders) {
        const double cx = leader.targetX + 9, cy = leader.targetY + 9.5;
        Disc(context, cx, cy, 9.5);
        SetColour(context, Rgb(0x0B0C0E));
        cairo_fill(context);
        Disc(context, cx, cy, 8.5);
        SetPen(context, 1.5, kGoldInk);
        cairo_stroke(context);
        Disc(context, cx, cy, 2);
        SetColour(context, Rgb(assetgen::kGold, 0.6));
        cairo_fill(context);
    }
}

void DrawMotor(cairo_t* context, const SpriteArt& art, int width, int height) {
    cairo_save(context);
    if (art.parameter == 1) {
        cairo_translate(context, width, 0);
        cairo_scale(context, -1, 1);
    }
    const double bodyX = 22, bodyY = 20, bodyW = 40, bodyH = 30;
    // Can of the motor.
    RoundedRectanglePath(context, bodyX, bodyY + 2, bodyW, bodyH, 6);
    SetColour(context, Rgb(0x000000, 0.45));
    cairo_fill(context);
    RoundedRectanglePath(context, bodyX, bodyY, bodyW, bodyH, 6);
    SetColour(context, Rgb(0x08090A));
    cairo_fill(context);
    RoundedRectanglePath(context, bodyX + 1, bodyY + 1, bodyW - 2, bodyH - 2, 5);
    SetVerticalGradient(context, bodyY, bodyY + bodyH, Rgb(0xC9CDD2), Rgb(0x5A616A));
    cairo_fill(context);
    for (double band : {bodyX + 8, bodyX + 30}) {
        cairo_rectangle(context, band, bodyY + 1, 2, bodyH - 2);
        SetColour(context, Rgb(0x000000, 0.25));
        cairo_fill(context);
    }
    // Shaft and the eccentric weight that makes the rumble.
    const double shaftY = bodyY + bodyH / 2;
    cairo_rectangle(context, bodyX + bodyW, shaftY - 2, 8, 4);
    SetColour(context, Rgb(0xA0A6AD));
    cairo_fill(context);
    cairo_move_to(context, bodyX + bodyW + 8, shaftY);
    cairo_arc(context, bodyX + bodyW + 8, shaftY, 13, -kPi * 0.5, kPi * 0.5);
    cairo_close_path(context);
    SetVerticalGradient(context, shaftY - 13, shaftY + 13, Rgb(0xFFD54A), Rgb(0xA07000));
    cairo_fill_preserve(context);
    SetPen(context, 1.0, Rgb(0x2A1D00));
    cairo_stroke(context);
    // Vibration arcs.
    for (int arc = 0; arc < 2; ++arc) {
        const double radius = 8 + arc * 6;
        cairo_new_sub_path(context);
        cairo_arc(context, bodyX - 2, shaftY, radius, kPi * 0.72, kPi * 1.28);
        SetPen(context, 2.0, Rgb(0xFFFFFF, 0.85 - arc * 0.3));
        cairo_stroke(context);
    }
    // Wires.
    cairo_move_to(context, bodyX + 12, bodyY + bodyH);
    cairo_curve_to(context, bodyX + 12, height - 6, bodyX + 2, height - 10, 4, height - 6);
    SetPen(context, 2.0, Rgb(0xCF2E25));
    cairo_stroke(context);
    cairo_move_to(context, bodyX + 18, bodyY + bodyH);
    cairo_curve_to(context, bodyX + 18, height - 2, bodyX + 4, height - 4, 4, height - 2);
    SetPen(context, 2.0, Rgb(0x2B2F35));
    cairo_stroke(context);
    cairo_restore(context);
}

void DrawConnectPrompt(cairo_t* context, const SpriteArt& art, int width, int height) {
    const double bodyWidth = 176, bodyTop = 30;
    const double cx = width / 2.0;
    // The cable leaves the top of the controller and curls to a plug at the right.
    cairo_move_to(context, cx, bodyTop + 4);
    cairo_curve_to(context, cx, 4, cx + 70, 6, cx + 96, 30);
    cairo_curve_to(context, cx + 118, 50, cx + 132, 54, cx + 150, 54);
    SetPen(context, 5, Rgb(0x08090A));
    cairo_stroke_preserve(context);
    SetPen(context, 3, Rgb(0x5B626C));
    cairo_stroke(context);
    const double plugX = cx + 150, plugY = 54;
    RoundedRectanglePath(context, plugX - 2, plugY - 8, 22, 16, 3);
    SetVerticalGradient(context, plugY - 8, plugY + 8, Rgb(0x4A5059), Rgb(0x202328));
    cairo_fill_preserve(context);
    SetPen(context, 1, Rgb(0x08090A));
    cairo_stroke(context);
    cairo_rectangle(context, plugX + 20, plugY - 5.5, 14, 11);
    SetVerticalGradient(context, plugY - 6, plugY + 6, Rgb(0xE4E7EA), Rgb(0x8A9098));
    cairo_fill(context);
    cairo_rectangle(context, plugX + 24, plugY - 2.5, 3, 2);
    cairo_rectangle(context, plugX + 29, plugY - 2.5, 3, 2);
    SetColour(context, Rgb(0x30343A));
    cairo_fill(context);

    DrawControllerBody(context, cx, bodyTop, bodyWidth);
    // The controller's own little screen, dark until it is plugged in, between the sticks.
    RoundedRectanglePath(context, cx - 22, bodyTop + 14, 44, 34, 3);
    SetColour(context, Rgb(0x050607));
    cairo_fill_preserve(context);
    SetPen(context, 1, Rgb(0x5A616B));
    cairo_stroke(context);
    Thumbstick(context, cx - 46, bodyTop + 64, 11);
    Thumbstick(context, cx + 30, bodyTop + 72, 11);
    DirectionPad(context, cx - 30, bodyTop + 74, 10, 7);
    FaceButtons(context, cx + 50, bodyTop + 38, 9, 4.5);
    Thumbstick(context, cx - 62, bodyTop + 38, 0.1);

    // The words.
    DrawWordLines(context, art.label, 8, height - 34, width - 16, 24, 0, kWhiteInk, true);
}

void DrawPlayerLight(cairo_t* context, const SpriteArt& art, int width, int height) {
    const double cx = width / 2.0;
    // Player-one light: a green glow around a lit ring with the player number.
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, 14, 4, cx, 14, 14);
    cairo_pattern_add_color_stop_rgba(glow, 0, 0.1, 0.85, 0.2, 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.1, 0.85, 0.2, 0);
    cairo_set_source(context, glow);
    cairo_paint(context);
    cairo_pattern_destroy(glow);
    Disc(context, cx, 14, 10);
    SetPen(context, 2.0, kGreenInk);
    cairo_stroke(context);
    DrawWordLines(context, art.label, cx - 6, 9, 12, 10, 0, kWhiteInk, false);
    // Battery: outline, terminal and three bars, full.
    const double batteryTop = 38, batteryWidth = 17, batteryHeight = height - batteryTop - 3;
    const double left = std::round(cx - batteryWidth / 2) + 0.5;
    RoundedRectanglePath(context, cx - 4, batteryTop - 4, 8, 5, 1.5);
    SetColour(context, Rgb(0xD9DCE0));
    cairo_fill(context);
    RoundedRectanglePath(context, left, batteryTop + 0.5, batteryWidth, batteryHeight, 3);
    SetPen(context, 2.0, Rgb(0xD9DCE0));
    cairo_stroke(context);
    const double barGap = 3, barHeight = (batteryHeight - 6 - barGap * 2) / 3;
    for (int bar = 0; bar < 3; ++bar) {
        const double y = batteryTop + 4 + bar * (barHeight + barGap);
        RoundedRectanglePath(context, left + 3.5, y, batteryWidth - 7, barHeight, 1.5);
        SetColour(context, kGreenInk);
        cairo_fill(context);
    }
}

void DrawUpdateNotice(cairo_t* context, const SpriteArt& art, int width, int height) {
    const double iconCx = 58, iconCy = height / 2.0;
    if (art.glyph == Glyph::Tick) {
        Disc(context, iconCx, iconCy + 2, 44);
        SetColour(context, Rgb(0x000000, 0.45));
        cairo_fill(context);
        Disc(context, iconCx, iconCy, 44);
        SetVerticalGradient(context, iconCy - 44, iconCy + 44, Rgb(0x2BC83A), Rgb(0x007A00));
        cairo_fill_preserve(context);
        SetPen(context, 2.0, Rgb(0x0A3A0A));
        cairo_stroke(context);
        DrawGlyph(context, Glyph::Tick, iconCx, iconCy + 2, 70, Rgb(0x000000, 0.35));
        DrawGlyph(context, Glyph::Tick, iconCx, iconCy, 70, kWhiteInk);
    } else {
        const double top = iconCy - 42, bottom = iconCy + 38, half = 48;
        auto triangle = [&](double down) {
            cairo_new_sub_path(context);
            cairo_move_to(context, iconCx, top + down);
            cairo_line_to(context, iconCx + half, bottom + down);
            cairo_line_to(context, iconCx - half, bottom + down);
            cairo_close_path(context);
        };
        cairo_save(context);
        cairo_set_line_join(context, CAIRO_LINE_JOIN_ROUND);
        triangle(3);
        cairo_set_line_width(context, 12);
        SetColour(context, Rgb(0x000000, 0.45));
        cairo_fill_preserve(context);
        cairo_stroke(context);
        triangle(0);
        cairo_set_line_width(context, 12);
        SetColour(context, Rgb(0x3A2A00));
        cairo_stroke_preserve(context);
        SetVerticalGradient(context, top, bottom, Rgb(0xFFD23A), Rgb(0xE09A00));
        cairo_set_line_width(context, 8);
        cairo_stroke_preserve(context);
        cairo_fill(context);
        cairo_restore(context);
        SetPen(context, 8, Rgb(0x1E1600));
        cairo_move_to(context, iconCx, top + 26);
        cairo_line_to(context, iconCx, bottom - 26);
        cairo_stroke(context);
        Disc(context, iconCx, bottom - 11, 4.5);
        cairo_fill(context);
    }
    const double textLeft = 122, textWidth = width - textLeft - 6;
    const char* newline = std::strchr(art.label, '\n');
    if (newline == nullptr) {
        DrawWordLines(context, art.label, textLeft, std::round(height / 2.0 - 14), textWidth, 28, 0,
                      kWhiteInk, true);
        return;
    }
    const std::string heading(art.label, newline);
    DrawWordLines(context, heading.c_str(), textLeft, 28, textWidth, 26, 0, kWhiteInk, true);
    assetgen::DrawFittedText(context, assetgen::TextFace(false), newline + 1, textLeft, 68, textWidth, 20, 18,
                             Rgb(0xC9CED4), Align::Centre);
}

void DrawLogo(cairo_t* context, const SpriteArt& art, int width, int height) {
    const bool light = art.parameter == 1;
    if (light) {
        RoundedRectanglePath(context, 0, 0, width, height, 8);
        SetVerticalGradient(context, 0, height, Rgb(0xF4F5F7), Rgb(0xD4D8DD));
        cairo_fill(context);
    }
    // Emblem: a green badge holding a small white gamepad, with a gold spark at its corner.
    const double badgeSize = height - 6, badgeX = light ? 4 : 1, badgeY = 3;
    RoundedRectanglePath(context, badgeX, badgeY + 1, badgeSize, badgeSize, 8);
    SetColour(context, Rgb(0x000000, light ? 0.2 : 0.5));
    cairo_fill(context);
    RoundedRectanglePath(context, badgeX, badgeY, badgeSize, badgeSize, 8);
    SetVerticalGradient(context, badgeY, badgeY + badgeSize, Rgb(0x26C434), Rgb(0x006E00));
    cairo_fill_preserve(context);
    SetPen(context, 1.0, Rgb(0x003A00));
    cairo_stroke(context);
    const double padCx = badgeX + badgeSize / 2, padWidth = badgeSize - 9;
    ControllerBodyPath(context, padCx, badgeY + (badgeSize - ControllerBodyHeight(padWidth)) / 2 + 1,
                       padWidth);
    SetColour(context, kWhiteInk);
    cairo_fill(context);
    Disc(context, padCx - padWidth * 0.27, badgeY + badgeSize / 2 - 1, 2.2);
    Disc(context, padCx + padWidth * 0.27, badgeY + badgeSize / 2 - 1, 2.2);
    SetColour(context, Rgb(0x0A7A12));
    cairo_fill(context);
    Disc(context, badgeX + badgeSize - 3, badgeY + 3, 3.5);
    SetColour(context, kGoldInk);
    cairo_fill(context);

    // The two words at one size: the name, then the product word in the accent colour.
    const char* space = std::strchr(art.label, ' ');
    const std::string first(art.label, space);
    const double capHeight = 21;
    const double textTop = std::round((height - capHeight) / 2) - 1;
    const double firstLeft = badgeX + badgeSize + 10;
    const double firstWidth = std::ceil(WordInkWidth(context, first.c_str(), capHeight));
    DrawWordLines(context, first.c_str(), firstLeft, textTop, firstWidth + 2, capHeight, 0,
                  light ? Rgb(0x1A1C20) : kWhiteInk, !light, Align::Left);
    const double secondLeft = firstLeft + firstWidth + 8;
    DrawWordLines(context, space + 1, secondLeft, textTop, width - secondLeft - 4, capHeight, 0,
                  light ? Rgb(0x007A00) : kGoldInk, !light, Align::Left);
}

void DrawWordSprite(cairo_t* context, const SpriteArt& art, int width, int height) {
    if (art.parameter == 1) {
        DrawShadedWord(context, art.label, 0, 0, width, height, kWhiteInk, Align::Centre);
        return;
    }
    // Titles share one cap height so that every panel's heading reads the same, whatever its rectangle.
    constexpr double kTitleCap = 12;
    DrawWordLines(context, art.label, 0, std::floor((height - 1 - kTitleCap) / 2), width, kTitleCap, 0,
                  kWhiteInk, true, Align::Left);
}

} // namespace sheetgen
