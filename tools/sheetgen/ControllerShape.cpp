// The gamepad silhouette shared by the controller drawings of the sheet.
#include "tools/sheetgen/ControllerShape.h"

#include "tools/sheetgen/SheetPaint.h"

namespace sheetgen {

void ControllerBodyPath(cairo_t* context, double cx, double top, double width) {
    // Unit outline: x from -1 to 1 across the width, y from -0.5 (top edge) down to 0.62 (grip ends).
    const double scale = width / 2.0;
    const double oy = top + 0.5 * scale;
    auto px = [&](double x) { return cx + x * scale; };
    auto py = [&](double y) { return oy + y * scale; };
    cairo_new_sub_path(context);
    cairo_move_to(context, px(-0.58), py(-0.44));
    cairo_curve_to(context, px(-0.3), py(-0.5), px(0.3), py(-0.5), px(0.58), py(-0.44));
    cairo_curve_to(context, px(0.86), py(-0.4), px(0.97), py(-0.14), px(0.99), py(0.14));
    cairo_curve_to(context, px(1.02), py(0.42), px(0.97), py(0.62), px(0.8), py(0.62));
    cairo_curve_to(context, px(0.66), py(0.62), px(0.6), py(0.5), px(0.5), py(0.32));
    cairo_curve_to(context, px(0.36), py(0.16), px(-0.36), py(0.16), px(-0.5), py(0.32));
    cairo_curve_to(context, px(-0.6), py(0.5), px(-0.66), py(0.62), px(-0.8), py(0.62));
    cairo_curve_to(context, px(-0.97), py(0.62), px(-1.02), py(0.42), px(-0.99), py(0.14));
    cairo_curve_to(context, px(-0.97), py(-0.14), px(-0.86), py(-0.4), px(-0.58), py(-0.44));
    cairo_close_path(context);
}

void DrawControllerBody(cairo_t* context, double cx, double top, double width) {
    const double height = ControllerBodyHeight(width);
    cairo_save(context);
    cairo_translate(context, 0, 3);
    ControllerBodyPath(context, cx, top, width);
    assetgen::SetColour(context, Rgb(0x000000, 0.5));
    cairo_fill(context);
    cairo_restore(context);

    ControllerBodyPath(context, cx, top, width);
    assetgen::SetColour(context, Rgb(0x060708));
    cairo_fill(context);
    cairo_save(context);
    ControllerBodyPath(context, cx, top, width);
    cairo_clip(context);
    SetVerticalGradient(context, top, top + height, Rgb(0x5C636D), Rgb(0x23272C));
    cairo_save(context);
    cairo_translate(context, cx, top + height * 0.5);
    cairo_scale(context, (width - 3) / width, (height - 3) / height);
    cairo_translate(context, -cx, -(top + height * 0.5));
    ControllerBodyPath(context, cx, top, width);
    cairo_restore(context);
    cairo_fill(context);
    // A soft sheen across the upper half.
    cairo_pattern_t* sheen =
        cairo_pattern_create_radial(cx, top - width * 0.2, width * 0.1, cx, top, width * 0.7);
    cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.18);
    cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0);
    cairo_set_source(context, sheen);
    cairo_paint(context);
    cairo_pattern_destroy(sheen);
    cairo_restore(context);
}

} // namespace sheetgen
