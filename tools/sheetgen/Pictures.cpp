// The sheet's pictures: shared tiles, icons and badges, controller drawings, notices, the logo and word
// sprites.
#include "tools/sheetgen/Pictures.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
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

// Draws the larger pictures of the sheet with cairo, from a single stick or motor to the remapping
// chart, the notices and the logo. Most positions are fixed pixel numbers that were laid out
// together, and some must match check boxes or drop targets placed over the picture, so moving one
// usually means moving others. Gamepads get their geometry from LayoutController, and the parts or
// leader lines are then placed from that layout. Later shapes cover earlier ones, so the order of
// the calls is part of each picture. State changes such as scaling or mirroring are kept between a
// cairo save and restore.
constexpr double kPi = std::numbers::pi;
const Colour kWhiteInk = Rgb(assetgen::kWhite);
const Colour kGoldInk = Rgb(assetgen::kGold);
const Colour kGreenInk = Rgb(0x1DBA2B);

// Starts a sub-path of its own, so several discs can share one fill without a line joining them,
// as the two stick dots of DrawEmblem do.
void Disc(cairo_t* context, double cx, double cy, double radius) {
    cairo_new_sub_path(context);
    cairo_arc(context, cx, cy, radius, 0, 2 * kPi);
}

// A double-headed arrow from (x0, y0) to (x1, y1) in round-capped strokes.
void DoubleArrow(cairo_t* context, double x0, double y0, double x1, double y1, double head, double width,
                 Colour colour) {
    // The two points must differ, since the direction is found by dividing by this length.
    const double length = std::hypot(x1 - x0, y1 - y0);
    const double dx = (x1 - x0) / length, dy = (y1 - y0) / length;
    SetPen(context, width, colour);
    cairo_move_to(context, x0, y0);
    cairo_line_to(context, x1, y1);
    for (int end = 0; end < 2; ++end) {
        const double tipX = end == 0 ? x0 : x1, tipY = end == 0 ? y0 : y1;
        // The direction is turned round at the far end, so both heads open towards the middle.
        // Each barb goes head back along the line and 0.8 head sideways: from (124, 33) to (182,
        // 33) with head 7, the first pair ends at x 131, y 27.4 and 38.6.
        const double sx = end == 0 ? dx : -dx, sy = end == 0 ? dy : -dy;
        cairo_move_to(context, tipX + sx * head - sy * head * 0.8, tipY + sy * head + sx * head * 0.8);
        cairo_line_to(context, tipX, tipY);
        cairo_line_to(context, tipX + sx * head + sy * head * 0.8, tipY + sy * head - sx * head * 0.8);
    }
    // Shaft and heads form one path and one stroke, so a translucent colour would not darken where
    // they meet.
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

} // namespace

// The tile, icon and badge sprites hand only their width on as the size, and their height is
// ignored. For the first two, Highlighted is the single look that makes a difference.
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
    // Squashing the vertical axis turns the circles into ellipses: the 42-pixel base ends up 17.6
    // high either side of its centre, which is why its gradient spans 18 each way.
    cairo_scale(context, 1.0, 0.42);
    Disc(context, 0, 6, 44);
    SetColour(context, Rgb(0x000000, 0.5));
    cairo_fill(context);
    Disc(context, 0, 0, 42);
    // The path survives the restore because cairo fixes its points when they are added. Restoring
    // before painting puts the gradient in picture coordinates and, for the strokes further on,
    // keeps the pen equally thick all round.
    cairo_restore(context);
    SetVerticalGradient(context, baseY - 18, baseY + 18, Rgb(0x1A1D21), Rgb(0x3B4148));
    cairo_fill(context);
    cairo_save(context);
    cairo_translate(context, cx, baseY);
    cairo_scale(context, 1.0, 0.42);
    // The same ellipse is built again because the fill above consumed the path.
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
    // The check boxes sit on the arrows at x 142 to 164 and on rows centred at y 33, 108 and 183; the plates
    // are low enough for the bottom row to end inside the 209-pixel picture.
    const double rowCentres[3] = {33, 108, 183};
    // The plates cover x 4 to 118 and 187 to 301. The arrows between them run from 124 to 182, so
    // their middle at 153 is also the middle of the check boxes.
    const double leftX = 4, rightX = 187, plateWidth = 114, plateHeight = 48;
    for (int row = 0; row < 3; ++row) {
        const double cy = rowCentres[row];
        PartPlate(context, leftX, cy - plateHeight / 2, plateWidth, plateHeight);
        PartPlate(context, rightX, cy - plateHeight / 2, plateWidth, plateHeight);
        DoubleArrow(context, 124, cy, 182, cy, 7, 3, kGoldInk);
    }
    const double leftCentre = leftX + plateWidth / 2, rightCentre = rightX + plateWidth / 2;
    // With reach 14 and keys 13 wide the pad extends 20.5 pixels from its centre, inside the
    // plate's half height of 24. The buttons opposite extend 21 and the sticks 18.
    DrawDirectionPad(context, leftCentre, rowCentres[0], 14, 13);
    DrawFaceButtons(context, rightCentre, rowCentres[0], 14, 7);
    DrawThumbstick(context, leftCentre, rowCentres[1], 18);
    DrawThumbstick(context, rightCentre, rowCentres[1], 18);
    for (int side = 0; side < 2; ++side) {
        const double x = (side == 0 ? leftX : rightX) + 16;
        // The trigger takes y 163 to 182 and the bumper 185 to 203, leaving 4 pixels of plate
        // above and below the pair and 3 between them.
        DrawShoulderKey(context, {x, rowCentres[2] - 20, plateWidth - 32, 19}, side == 0 ? "LT" : "RT");
        DrawShoulderKey(context, {x, rowCentres[2] + 2, plateWidth - 32, 18}, side == 0 ? "LB" : "RB");
    }
}

void DrawRemapController(cairo_t* context, const SpriteArt&, int width, int) {
    // The drop targets are 18 x 19 at x 6 (left column) and 246 (right column), rows at y 8, 39, 69, 99,
    // 132, 162 and 192 of the picture; each circle sits exactly under its target.
    const double targetRows[7] = {8, 39, 69, 99, 132, 162, 192};
    // The right column is fixed, but the pad and the right bend follow the width. At 270
    // everything is symmetrical: 246 + 18 = 264 leaves the same 6 pixels as on the left.
    const double leftX = 6, rightX = 246;
    // Taller than the natural 0.56: 200 x 0.74 = 148 pixels, from y 44 to 192, which spreads the
    // parts out and leaves the last row's line, at 201.5, clear below the body.
    const ControllerLayout pad = LayoutController(width / 2.0, 44, 200, 0.74);
    // The shoulder keys come before the shell, so the shell wins wherever they overlap. They are
    // drawn here with their names, hence the false passed to DrawController.
    DrawShoulderKey(context, pad.leftTrigger, "LT");
    DrawShoulderKey(context, pad.rightTrigger, "RT");
    DrawShoulderKey(context, pad.leftBumper, "LB");
    DrawShoulderKey(context, pad.rightBumper, "RB");
    DrawController(context, pad, false);

    // Leader lines run from a circle along its row to a bend, then to the part, ending on a dot. The
    // direction pad's up line and the X line pass through the gaps between keys to reach the far key.
    const Point dpad = pad.directionPad, face = pad.faceButtons;
    const double reach = pad.padReach, key = pad.padKey, spread = pad.faceSpread, faceRadius = pad.faceRadius;
    struct Leader {
        double targetX, targetY;
        // An initializer_list only refers to its points. They live as long as the leaders array
        // whose braces create them, so a Leader must not be copied to anything that outlives it.
        // The path needs at least one point, as the drawing reads the last one for the dot.
        std::initializer_list<Point> path;
    };
    const Box& lt = pad.leftTrigger;
    const Box& lb = pad.leftBumper;
    const Box& rt = pad.rightTrigger;
    const Box& rb = pad.rightBumper;
    const double bendLeft = 34, bendRight = width - 34;
    // The first y of every path is its row plus 9.5, the middle of a 19-pixel target: row 8 gives
    // 17.5 and row 192 gives 201.5. A changed row needs its number changed here too, or the line
    // leaves its circle at a slant. The columns do not mirror each other: the left begins with
    // trigger then bumper, the right with bumper then trigger. The factor 0.7 is close to the
    // cosine of 45 degrees and puts an end point on a circle's rim along the diagonal.
    const Leader leaders[14] = {
        {leftX, targetRows[0], {{bendLeft, 17.5}, {lt.x + 4, lt.y + lt.h / 2}}},
        {leftX, targetRows[1], {{bendLeft, 48.5}, {lb.x + 3, lb.y + lb.h / 2}}},
        {leftX, targetRows[2], {{bendLeft, 78.5}, {pad.leftStick.x - pad.stickRadius, pad.leftStick.y}}},
        {leftX, targetRows[3], {{bendLeft, 108.5}, {dpad.x - reach - key / 2, dpad.y}}},
        {leftX,
         targetRows[4],
         {{bendLeft, 141.5}, {dpad.x - reach / 2, dpad.y + reach / 2}, {dpad.x, dpad.y - reach + key / 2}}},
        {leftX, targetRows[5], {{bendLeft, 171.5}, {dpad.x - key / 2, dpad.y + reach}}},
        {leftX, targetRows[6], {{dpad.x + reach, 201.5}, {dpad.x + reach, dpad.y + key / 2}}},
        {rightX, targetRows[0], {{bendRight, 17.5}, {rb.x + rb.w - 3, rb.y + rb.h / 2}}},
        {rightX, targetRows[1], {{bendRight, 48.5}, {rt.x + rt.w - 4, rt.y + rt.h / 2}}},
        {rightX,
         targetRows[2],
         {{bendRight, 78.5}, {face.x + faceRadius * 0.7, face.y - spread - faceRadius * 0.7}}},
        {rightX, targetRows[3], {{bendRight, 108.5}, {face.x + spread + faceRadius, face.y}}},
        {rightX,
         targetRows[4],
         {{bendRight, 141.5},
          {face.x + spread / 2, face.y + spread / 2},
          {face.x - spread + faceRadius, face.y}}},
        {rightX,
         targetRows[5],
         {{bendRight, 171.5}, {face.x + faceRadius * 0.7, face.y + spread + faceRadius * 0.7}}},
        {rightX,
         targetRows[6],
         {{bendRight, 201.5},
          {pad.rightStick.x + pad.stickRadius * 0.7, pad.rightStick.y + pad.stickRadius * 0.7}}},
    };
    // The passes form the outer loop so that all casings are down before the first gold line.
    // Drawing each leader complete would let a later casing cut through a gold line already there.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Leader& leader : leaders) {
            const double cx = leader.targetX + 9, cy = leader.targetY + 9.5;
            const bool left = leader.targetX < width / 2.0;
            // Starts 9 pixels from the centre on the side facing the pad. The disc of radius 9.5
            // painted afterwards hides this end.
            cairo_move_to(context, left ? cx + 9 : cx - 9, cy);
            for (const Point& point : leader.path) {
                cairo_line_to(context, point.x, point.y);
            }
            // A dark casing first keeps crossings and lines over the shell readable.
            SetPen(context, pass == 0 ? 3.0 : 1.2,
                   pass == 0 ? Rgb(0x000000, 0.6) : Rgb(assetgen::kGold, 0.85));
            cairo_stroke(context);
            // Safe to move back one only because no path is empty; this last point is where the
            // line touches its part.
            const Point end = *(leader.path.end() - 1);
            Disc(context, end.x, end.y, pass == 0 ? 3.0 : 2.0);
            SetColour(context, pass == 0 ? Rgb(0x000000, 0.6) : kGoldInk);
            cairo_fill(context);
        }
    }
    // The circles come last so that they cover the line starts. The two-pixel ring at radius 8
    // covers 7 to 9, leaving half a pixel of dark rim within the 19-pixel target height.
    for (const Leader& leader : leaders) {
        const double cx = leader.targetX + 9, cy = leader.targetY + 9.5;
        Disc(context, cx, cy, 9.5);
        SetColour(context, Rgb(0x0B0C0E));
        cairo_fill(context);
        Disc(context, cx, cy, 8);
        SetPen(context, 2, kGoldInk);
        cairo_stroke(context);
        Disc(context, cx, cy, 2);
        SetColour(context, Rgb(assetgen::kGold, 0.6));
        cairo_fill(context);
    }
}

void DrawMotor(cairo_t* context, const SpriteArt& art, int width, int height) {
    cairo_save(context);
    if (art.parameter == 1) {
        // Mirrors the whole drawing: x becomes width - x, so the weight that sits right of the
        // body appears on its left. The code below can then use one set of coordinates for both
        // motors.
        cairo_translate(context, width, 0);
        cairo_scale(context, -1, 1);
    }
    // The can of the motor, its shaft and the eccentric weight whose spin makes the rumble.
    const double bodyX = 10, bodyY = 17, bodyW = 44, bodyH = 34;
    const double shaftY = bodyY + bodyH / 2;
    RoundedRectanglePath(context, bodyX, bodyY + 2, bodyW, bodyH, 7);
    SetColour(context, Rgb(0x000000, 0.45));
    cairo_fill(context);
    RoundedRectanglePath(context, bodyX, bodyY, bodyW, bodyH, 7);
    SetColour(context, Rgb(0x08090A));
    cairo_fill(context);
    RoundedRectanglePath(context, bodyX + 1, bodyY + 1, bodyW - 2, bodyH - 2, 6);
    SetVerticalGradient(context, bodyY, bodyY + bodyH, Rgb(0xD5D9DE), Rgb(0x555C65));
    cairo_fill(context);
    cairo_rectangle(context, bodyX + 1, bodyY + 4, bodyW - 2, 3);
    SetColour(context, Rgb(0xFFFFFF, 0.35));
    cairo_fill(context);
    // The bands sit at x 19 and 43, each 2 wide, which leaves 9 pixels between a band and the
    // nearer end of the can.
    for (double band : {bodyX + 9, bodyX + 33}) {
        cairo_rectangle(context, band, bodyY + 1, 2, bodyH - 2);
        SetColour(context, Rgb(0x000000, 0.3));
        cairo_fill(context);
    }
    RoundedRectanglePath(context, bodyX - 4, shaftY - 8, 5, 16, 2);
    SetVerticalGradient(context, shaftY - 8, shaftY + 8, Rgb(0x9AA0A8), Rgb(0x3A3F46));
    cairo_fill(context);
    cairo_rectangle(context, bodyX + bodyW, shaftY - 2, 8, 4);
    SetColour(context, Rgb(0xA0A6AD));
    cairo_fill(context);
    // The body ends at x 54 and the shaft is 8 long, so the weight turns about x 62. Starting the
    // path at that centre and closing it after the arc gives a half disc that bulges away from the
    // motor.
    const double weightX = bodyX + bodyW + 8;
    cairo_move_to(context, weightX, shaftY);
    cairo_arc(context, weightX, shaftY, 15, -kPi * 0.5, kPi * 0.5);
    cairo_close_path(context);
    SetVerticalGradient(context, shaftY - 15, shaftY + 15, Rgb(0xFFD54A), Rgb(0xA07000));
    cairo_fill_preserve(context);
    SetPen(context, 1.0, Rgb(0x2A1D00));
    cairo_stroke(context);
    // Motion lines beside the weight.
    for (int arc = 0; arc < 2; ++arc) {
        // The arcs share the weight's centre, at radius 18 and then 23, beyond its own 15. Opacity
        // falls from 0.85 to 0.5, so the movement seems to fade outwards.
        const double radius = 18 + arc * 5;
        cairo_new_sub_path(context);
        cairo_arc(context, weightX, shaftY, radius, -kPi * 0.28, kPi * 0.28);
        SetPen(context, 2.0, Rgb(0xFFFFFF, 0.85 - arc * 0.35));
        cairo_stroke(context);
    }
    // Its two leads.
    cairo_move_to(context, bodyX + 14, bodyY + bodyH);
    // Both leads leave the underside of the can, at y 51, and level out towards x 50 near the
    // bottom edge. Their ends follow the sprite's height, while the motor itself stays put.
    cairo_curve_to(context, bodyX + 14, height - 6, bodyX + 26, height - 8, bodyX + 40, height - 8);
    SetPen(context, 2.0, Rgb(0xCF2E25));
    cairo_stroke(context);
    cairo_move_to(context, bodyX + 20, bodyY + bodyH);
    cairo_curve_to(context, bodyX + 20, height - 3, bodyX + 30, height - 4, bodyX + 40, height - 4);
    SetPen(context, 2.0, Rgb(0x16181B));
    cairo_stroke(context);
    cairo_restore(context);
}

void DrawConnectPrompt(cairo_t* context, const SpriteArt& art, int width, int height) {
    const double cx = width / 2.0;
    const ControllerLayout pad = LayoutController(cx, 34, 196);
    // The cable leaves the top of the controller and curls out to a plug at the right.
    cairo_move_to(context, cx, pad.top + 4);
    cairo_curve_to(context, cx, 6, cx + 78, 4, cx + 104, 30);
    // Leaves the joint in the same 45-degree direction in which the first curve arrives, so no
    // kink shows at (cx + 104, 30). The last two points share y 56, which brings the cable into
    // the plug horizontally.
    cairo_curve_to(context, cx + 124, 50, cx + 136, 56, cx + 150, 56);
    SetPen(context, 6, Rgb(0x08090A));
    // Keeping the path lets the 3.5-pixel grey stroke run over the 6-pixel dark one, leaving an
    // edge of 1.25 on either side.
    cairo_stroke_preserve(context);
    SetPen(context, 3.5, Rgb(0x5B626C));
    cairo_stroke(context);
    const double plugX = cx + 150, plugY = 56;
    RoundedRectanglePath(context, plugX - 2, plugY - 9, 24, 18, 4);
    SetVerticalGradient(context, plugY - 9, plugY + 9, Rgb(0x4A5059), Rgb(0x1D2024));
    cairo_fill_preserve(context);
    SetPen(context, 1, Rgb(0x08090A));
    cairo_stroke(context);
    cairo_rectangle(context, plugX + 22, plugY - 6, 16, 12);
    SetVerticalGradient(context, plugY - 6, plugY + 6, Rgb(0xE4E7EA), Rgb(0x8A9098));
    cairo_fill(context);
    cairo_rectangle(context, plugX + 26, plugY - 3, 3, 2);
    cairo_rectangle(context, plugX + 32, plugY - 3, 3, 2);
    SetColour(context, Rgb(0x30343A));
    cairo_fill(context);
    // A gold spark at the plug's tip asks for the connection.
    for (int ray = 0; ray < 3; ++ray) {
        const double angle = (ray - 1) * 0.55;
        // The rays fan out at -0.55, 0 and 0.55 radians. The middle one ends 55 pixels from plugX,
        // at cx + 205; with the pen's half width, a picture narrower than about 413 pixels would
        // cut it off.
        cairo_move_to(context, plugX + 44 + 3 * std::cos(angle), plugY + 9 * std::sin(angle));
        cairo_line_to(context, plugX + 44 + 11 * std::cos(angle), plugY + 17 * std::sin(angle));
    }
    SetPen(context, 2.5, kGoldInk);
    cairo_stroke(context);

    // A faint green glow behind the controller lifts it off the dialog.
    cairo_save(context);
    cairo_translate(context, cx, pad.top + pad.height * 0.45);
    // Stretches the round gradient to 128 pixels sideways and 80 up and down. The pad is 98 to
    // either side, so the glow shows around it; beyond the last stop it is transparent.
    cairo_scale(context, 1.6, 1.0);
    cairo_pattern_t* glow = cairo_pattern_create_radial(0, 0, 10, 0, 0, 80);
    cairo_pattern_add_color_stop_rgba(glow, 0, 0.0, 0.63, 0.0, 0.22);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.0, 0.63, 0.0, 0.0);
    cairo_set_source(context, glow);
    cairo_paint(context);
    cairo_pattern_destroy(glow);
    cairo_restore(context);

    // Has to follow the cable and the glow, since both pass behind the controller.
    DrawController(context, pad, true);
    DrawWordLines(context, art.label, 8, height - 32, width - 16, 23, 0, kWhiteInk, true);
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
    // Ten-pixel caps from y 9 to 19 are centred on the ring's middle at 14.
    DrawWordLines(context, art.label, cx - 6, 9, 12, 10, 0, kWhiteInk, false);
    // Battery: outline, terminal and three bars, full.
    const double batteryTop = 38, batteryWidth = 17, batteryHeight = height - batteryTop - 3;
    const double left = std::round(cx - batteryWidth / 2) + 0.5;
    // The terminal is painted before the outline, which then runs across its lower edge and joins
    // the two.
    RoundedRectanglePath(context, cx - 4, batteryTop - 4, 8, 5, 1.5);
    SetColour(context, Rgb(0xD9DCE0));
    cairo_fill(context);
    RoundedRectanglePath(context, left, batteryTop + 0.5, batteryWidth, batteryHeight, 3);
    SetPen(context, 2.0, Rgb(0xD9DCE0));
    cairo_stroke(context);
    // Three equal bars share the height that is left after two gaps and 6 pixels of margin. At
    // sprite height 80 the battery is 39, so each bar is (39 - 6 - 6) / 3 = 9 and they start at
    // 42, 54 and 66. The sprite must be taller than 53 for the bars to have any height.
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
    // The tick selects the green disc; every other glyph gets the warning triangle.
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
        // Wide strokes with round joins are what round the triangle's corners. The save and
        // restore keep this join from affecting later strokes.
        cairo_set_line_join(context, CAIRO_LINE_JOIN_ROUND);
        triangle(3);
        cairo_set_line_width(context, 12);
        SetColour(context, Rgb(0x000000, 0.45));
        cairo_fill_preserve(context);
        cairo_stroke(context);
        triangle(0);
        cairo_set_line_width(context, 12);
        SetColour(context, Rgb(0x3A2A00));
        // The dark stroke reaches 6 pixels beyond the triangle and the gold one over it 4, which
        // leaves a two-pixel dark edge. The final fill closes the middle. With the outer stroke
        // the sign covers x 4 to 112, short of the text at 122.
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
        // The dot is filled with the colour SetPen left as the source for the bar above it.
        cairo_fill(context);
    }
    const double textLeft = 122, textWidth = width - textLeft - 6;
    const char* newline = std::strchr(art.label, '\n');
    // Without a line break the whole label is one large line centred on the sprite. With one,
    // heading and explanation go to fixed heights that do not follow the sprite's height.
    if (newline == nullptr) {
        DrawWordLines(context, art.label, textLeft, std::round(height / 2.0 - 14), textWidth, 28, 0,
                      kWhiteInk, true);
        return;
    }
    // The heading is copied because it needs its own terminator, while the rest can be passed
    // straight from the label. Only the first line break splits the text.
    const std::string heading(art.label, newline);
    DrawWordLines(context, heading.c_str(), textLeft, 28, textWidth, 26, 0, kWhiteInk, true);
    assetgen::DrawFittedText(context, assetgen::TextFace(false), newline + 1, textLeft, 68, textWidth, 20, 18,
                             Rgb(0xC9CED4), Align::Centre);
}

void DrawEmblem(cairo_t* context, double left, double top, double size, bool light) {
    // Proportions are those of the logo's own 33-pixel emblem, so the logo stays what it was.
    const double unit = size / 33.0;
    RoundedRectanglePath(context, left, top + unit, size, size, 8 * unit);
    SetColour(context, Rgb(0x000000, light ? 0.2 : 0.5));
    cairo_fill(context);
    RoundedRectanglePath(context, left, top, size, size, 8 * unit);
    SetVerticalGradient(context, top, top + size, Rgb(0x26C434), Rgb(0x006E00));
    cairo_fill_preserve(context);
    SetPen(context, unit, Rgb(0x003A00));
    cairo_stroke(context);
    const double padCx = left + size / 2, padWidth = size - 9 * unit;
    ControllerBodyPath(context,
                       LayoutController(padCx, top + (size - padWidth * kNaturalAspect) / 2 + unit, padWidth));
    SetColour(context, kWhiteInk);
    cairo_fill(context);
    Disc(context, padCx - padWidth * 0.27, top + size / 2 - unit, 2.2 * unit);
    Disc(context, padCx + padWidth * 0.27, top + size / 2 - unit, 2.2 * unit);
    SetColour(context, Rgb(0x0A7A12));
    cairo_fill(context);
    // The gold dot reaches half a unit past the top and right edges, and the shadow a whole unit
    // past the bottom, so callers must leave a margin around the square they ask for.
    Disc(context, left + size - 3 * unit, top + 3 * unit, 3.5 * unit);
    SetColour(context, kGoldInk);
    cairo_fill(context);
}

void DrawLogo(cairo_t* context, const SpriteArt& art, int width, int height) {
    const bool light = art.parameter == 1;
    if (light) {
        RoundedRectanglePath(context, 0, 0, width, height, 8);
        SetVerticalGradient(context, 0, height, Rgb(0xF4F5F7), Rgb(0xD4D8DD));
        cairo_fill(context);
    }
    // Leaves 3 pixels above and below the emblem for its overhang. A logo 39 high gets a 33-pixel
    // emblem.
    const double badgeSize = height - 6, badgeX = light ? 4 : 2;
    DrawEmblem(context, badgeX, 3, badgeSize, light);

    // The two words at one size: the name, then the product word in the accent colour.
    const char* space = std::strchr(art.label, ' ');
    const std::string first(art.label, space);
    const double capHeight = 21;
    const double textTop = std::round((height - capHeight) / 2) - 1;
    const double firstLeft = badgeX + badgeSize + 10;
    // The first word is measured before anything is drawn because the second is placed after it.
    // With an emblem of 33 on the dark logo the text begins at 2 + 33 + 10 = 45; a measured width
    // of 60 then puts the second word at 113.
    const double firstWidth = std::ceil(WordInkWidth(context, first.c_str(), capHeight));
    DrawWordLines(context, first.c_str(), firstLeft, textTop, firstWidth + 2, capHeight, 0,
                  light ? Rgb(0x1A1C20) : kWhiteInk, !light, Align::Left);
    const double secondLeft = firstLeft + firstWidth + 8;
    DrawWordLines(context, space + 1, secondLeft, textTop, width - secondLeft - 4, capHeight, 0,
                  light ? Rgb(0x007A00) : kGoldInk, !light, Align::Left);
}

void DrawWordSprite(cairo_t* context, const SpriteArt& art, int width, int height) {
    if (art.parameter == 1) {
        const double capHeight = height - 10;
        // With caps of height - 10 this always comes to floor(4.5) = 4, leaving 6 pixels below the
        // letters. The sprite must be more than 10 high.
        DrawWordLines(context, art.label, 3, std::floor((height - 1 - capHeight) / 2), width - 6, capHeight,
                      0, kWhiteInk, true);
        return;
    }
    // Titles share one cap height so that every panel's heading reads the same, whatever its rectangle.
    // The cap height leaves room below the baseline for the tail of a Q and the shadow.
    constexpr double kTitleCap = 11;
    // Rounding down gives any odd pixel to the space underneath: at height 20 the caps run from 3
    // to 14 and leave 6 below.
    DrawWordLines(context, art.label, 1, std::floor((height - 2 - kTitleCap) / 2), width - 2, kTitleCap, 0,
                  kWhiteInk, true, Align::Left);
}

} // namespace sheetgen
