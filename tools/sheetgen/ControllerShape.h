// The gamepad drawing shared by the controller pictures of the sheet: its silhouette, its parts and where
// they sit, so leader lines and check boxes can point at them.
#pragma once

#include <cairo.h>

namespace sheetgen {

struct Point {
    double x, y;
};

struct Box {
    double x, y, w, h;
};

// Where a gamepad's parts fall for a body centred on cx with its top edge at top, the given width and a
// height of aspect times the width.
struct ControllerLayout {
    double cx, top, width, height;
    double unit;    // half the width: radii and spacings are multiples of it, so circles stay round
    double stretch; // vertical scale of the outline against its natural proportions
    Point leftStick, rightStick, directionPad, faceButtons;
    double stickRadius, padReach, padKey, faceSpread, faceRadius;
    Box screen;
    Box leftBumper, rightBumper, leftTrigger, rightTrigger;
};

inline constexpr double kNaturalAspect = 0.56;

ControllerLayout LayoutController(double cx, double top, double width, double aspect = kNaturalAspect);

// Adds the body's outline to the path.
void ControllerBodyPath(cairo_t* context, const ControllerLayout& layout);

// The shell without parts: shadow, dark edge, graphite body with a sheen.
void DrawControllerShell(cairo_t* context, const ControllerLayout& layout);

// The whole gamepad: shoulders (when asked), shell, screen, sticks, direction pad and face buttons.
void DrawController(cairo_t* context, const ControllerLayout& layout, bool withShoulders);

// Parts, also used on their own.
void DrawThumbstick(cairo_t* context, double cx, double cy, double radius);
// Four separate arrow keys around (cx, cy), each key wide, their centres reach away from it.
void DrawDirectionPad(cairo_t* context, double cx, double cy, double reach, double key);
// Four round buttons in a diamond.
void DrawFaceButtons(cairo_t* context, double cx, double cy, double spread, double radius);
// A shoulder key (bumper or trigger) with its name, or none for nullptr.
void DrawShoulderKey(cairo_t* context, const Box& box, const char* name);

} // namespace sheetgen
