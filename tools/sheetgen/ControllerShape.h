// The gamepad silhouette shared by the controller drawings of the sheet.
#pragma once

#include <cairo.h>

namespace sheetgen {

// Adds the outline of a gamepad seen from the front to the path: centred on cx, its top edge at top, the
// given overall width; the height is about 0.56 of the width.
void ControllerBodyPath(cairo_t* context, double cx, double top, double width);

// Draws a whole gamepad body (shadow, shell, rim, face plate) at that place, without its buttons.
void DrawControllerBody(cairo_t* context, double cx, double top, double width);

// Height of the silhouette for a width.
inline double ControllerBodyHeight(double width) {
    return width * 0.56;
}

} // namespace sheetgen
