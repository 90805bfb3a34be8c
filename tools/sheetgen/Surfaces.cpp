// The large surfaces of the sheet: the window background, the 9-slice frame sources and the palette panel.
#include "tools/sheetgen/Surfaces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "tools/sheetgen/SheetPaint.h"

namespace sheetgen {

using assetgen::RoundedRectanglePath;
using assetgen::SetColour;
using assetgen::Shade;

namespace {

constexpr double kPi = std::numbers::pi;

double Clamp01(double value) {
    return std::clamp(value, 0.0, 1.0);
}

double SmoothStep(double edge0, double edge1, double value) {
    const double t = Clamp01((value - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// Signed distance from (x, y) to a rounded rectangle (0, 0, w, h) of corner radius r: negative inside. The
// second result is the outward normal's vertical part (-1 at the top edge, 1 at the bottom), which lights it.
struct EdgeSample {
    double distance;
    double normalY;
};

EdgeSample RoundedRectDistance(double x, double y, double w, double h, double r) {
    const double qx = std::abs(x - w / 2) - (w / 2 - r);
    const double qy = std::abs(y - h / 2) - (h / 2 - r);
    const double outsideX = std::max(qx, 0.0), outsideY = std::max(qy, 0.0);
    const double outside = std::hypot(outsideX, outsideY);
    const double distance = outside + std::min(std::max(qx, qy), 0.0) - r;
    double normalY = 0;
    if (outside > 0) {
        normalY = outsideY / outside;
    } else if (qy >= qx) {
        normalY = 1;
    }
    if (y < h / 2) {
        normalY = -normalY;
    }
    return {distance, normalY};
}

// The look of a frame as a function of the depth inside its edge and the light on that edge (1 lit from
// above, -1 in shadow below). Depths at and beyond the border give the centre's colour.
using FrameProfile = Colour (*)(double depth, double light);

Colour DialogProfile(double depth, double light) {
    const double lit = (light + 1) / 2;
    if (depth < 1)
        return Rgb(0x040506);
    if (depth < 2)
        return Mix(Rgb(0x363B42), Rgb(0x7A828C), lit);
    if (depth < 7)
        return Mix(Rgb(0x2A2E33), Rgb(0x3A3F46), lit * (1 - (depth - 2) / 5 * 0.5));
    if (depth < 8)
        return Rgb(0x0D0E10);
    if (depth < 9)
        return Mix(Rgb(0x1E2125), Rgb(assetgen::kGoldDark), 0.55 - 0.25 * (1 - lit));
    return Mix(Rgb(0x0E1012), Rgb(0x1F2226), SmoothStep(9, 19.5, depth));
}

Colour ClearProfile(double depth, double light) {
    const double lit = (light + 1) / 2;
    if (depth < 1)
        return Rgb(0x040506);
    if (depth < 2)
        return Mix(Rgb(0x363B42), Rgb(0x7A828C), lit);
    if (depth < 5)
        return Mix(Rgb(0x2A2E33), Rgb(0x3A3F46), lit);
    if (depth < 6)
        return Rgb(0x070809);
    return Rgb(0x000000, 0.55 * (1 - SmoothStep(6, 9.5, depth)));
}

Colour WellProfile(double depth, double light) {
    const double lit = (light + 1) / 2;
    if (depth < 1)
        return Mix(Rgb(0x4E555E), Rgb(0x262A2F), lit); // lip lit from below: a sunken edge
    if (depth < 2)
        return Rgb(0x030304);
    return Mix(Mix(Rgb(0x050607), Rgb(0x0C0D0F), 1 - lit), Rgb(0x111316), SmoothStep(2, 9.5, depth));
}

Colour EditorProfile(double depth, double light) {
    const double lit = (light + 1) / 2;
    if (depth < 1)
        return Rgb(0x040506);
    if (depth < 2)
        return Mix(Rgb(0x383D44), Rgb(0x858D97), lit);
    if (depth < 4)
        return Mix(Rgb(0x2C3035), Rgb(0x3C4148), lit);
    if (depth < 5)
        return Rgb(0x0F1113);
    return Mix(Rgb(0x16181B), Rgb(0x25292E), SmoothStep(5, 9.5, depth));
}

struct FrameDesign {
    FrameProfile profile;
    double cornerRadius;
};

FrameDesign DesignOf(int style) {
    switch (style) {
    case kClearFrame:
        return {ClearProfile, 6};
    case kWellFrame:
        return {WellProfile, 6};
    case kEditorFrame:
        return {EditorProfile, 8};
    default:
        return {DialogProfile, 12};
    }
}

// Writes one premultiplied pixel into an ARGB32 image surface.
void PutPixel(unsigned char* row, int x, Colour colour) {
    const double alpha = Clamp01(colour.alpha);
    const auto channel = [&](double value) {
        return static_cast<std::uint32_t>(std::lround(Clamp01(value) * alpha * 255));
    };
    const std::uint32_t pixel = (static_cast<std::uint32_t>(std::lround(alpha * 255)) << 24) |
                                (channel(colour.red) << 16) | (channel(colour.green) << 8) |
                                channel(colour.blue);
    reinterpret_cast<std::uint32_t*>(row)[x] = pixel;
}

// Renders a picture pixel by pixel into a fresh surface and paints it at the context's origin.
template <typename Shader> void PaintPixels(cairo_t* context, int width, int height, Shader shader) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            PutPixel(data + y * stride, x, shader(x, y));
        }
    }
    cairo_surface_mark_dirty(surface);
    cairo_set_source_surface(context, surface, 0, 0);
    cairo_paint(context);
    cairo_surface_destroy(surface);
}

} // namespace

void DrawFrameSource(cairo_t* context, const SpriteArt& art, int width, int height) {
    const FrameDesign design = DesignOf(art.parameter);
    const double border = width / 3.0;
    PaintPixels(context, width, height, [&](int x, int y) {
        const EdgeSample sample = RoundedRectDistance(x + 0.5, y + 0.5, width, height, design.cornerRadius);
        const double depth = std::min(-sample.distance, border);
        Colour colour = design.profile(std::max(depth, 0.0), -sample.normalY);
        colour.alpha *= Clamp01(0.5 - sample.distance);
        return colour;
    });
}

void DrawBackground(cairo_t* context, const SpriteArt&, int width, int height) {
    // Ground: deep charcoal, a touch lighter at the top, with a fine grain.
    PaintPixels(context, width, height, [&](int x, int y) {
        const double fall = y / static_cast<double>(height);
        Colour ground = Mix(Rgb(0x272A2F), Rgb(0x17191C), fall);
        const double vignette = std::hypot((x - width / 2.0) / width, (y - height * 0.4) / height);
        ground = Shade(ground, -0.35 * SmoothStep(0.25, 0.75, vignette));
        const double grain = (Noise(x, y, 7) - 0.5) * 0.018 + ((x + y) % 4 == 0 ? 0.006 : 0.0);
        ground.red += grain;
        ground.green += grain;
        ground.blue += grain;
        return ground;
    });

    // The drag strip along the top 25 rows: a raised bar with a grip in its middle.
    SetVerticalGradient(context, 0, 25, Rgb(0x363A41), Rgb(0x24272C));
    cairo_rectangle(context, 0, 0, width, 25);
    cairo_fill(context);
    cairo_rectangle(context, 0, 25, width, 1);
    SetColour(context, Rgb(0x08090A));
    cairo_fill(context);
    cairo_rectangle(context, 0, 26, width, 1);
    SetColour(context, Rgb(0xFFFFFF, 0.05));
    cairo_fill(context);
    cairo_rectangle(context, 0, 0, width, 1);
    SetColour(context, Rgb(0xFFFFFF, 0.12));
    cairo_fill(context);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 24; ++column) {
            const double x = 512 - 72 + column * 6 + (row % 2) * 3, y = 7 + row * 5;
            cairo_rectangle(context, x, y + 1, 2, 2);
            SetColour(context, Rgb(0xFFFFFF, 0.09));
            cairo_fill(context);
            cairo_rectangle(context, x, y, 2, 2);
            SetColour(context, Rgb(0x000000, 0.5));
            cairo_fill(context);
        }
    }

    // Recess for the window buttons at the top right and for the "i" at the top left.
    RoundedRectanglePath(context, 934.5, 4.5, 85, 31, 15.5);
    SetColour(context, Rgb(0x000000, 0.35));
    cairo_fill_preserve(context);
    SetPen(context, 1.0, Rgb(0xFFFFFF, 0.06));
    cairo_stroke(context);
    cairo_arc(context, 32, 37, 23, 0, 2 * kPi);
    SetColour(context, Rgb(0x000000, 0.3));
    cairo_fill(context);

    // The controller's screen preview sits in a gamepad-like bezel.
    const double screenX = 435, screenY = 37, screenW = 160, screenH = 128;
    RoundedRectanglePath(context, screenX - 14, screenY - 10 + 3, screenW + 28, screenH + 20, 16);
    SetColour(context, Rgb(0x000000, 0.5));
    cairo_fill(context);
    RoundedRectanglePath(context, screenX - 14, screenY - 10, screenW + 28, screenH + 20, 16);
    SetVerticalGradient(context, screenY - 10, screenY + screenH + 10, Rgb(0x4B515A), Rgb(0x202328));
    cairo_fill_preserve(context);
    SetPen(context, 1.0, Rgb(0x08090A));
    cairo_stroke(context);
    RoundedRectanglePath(context, screenX - 4, screenY - 4, screenW + 8, screenH + 8, 6);
    SetColour(context, Rgb(0x050607));
    cairo_fill(context);

    // The information panel: a sunken area behind the feature help.
    const double panelX = 10, panelY = 252, panelW = 460, panelH = 288;
    RoundedRectanglePath(context, panelX, panelY, panelW, panelH, 10);
    SetVerticalGradient(context, panelY, panelY + panelH, Rgb(0x14161A, 0.85), Rgb(0x1B1E22, 0.85));
    cairo_fill(context);
    RoundedRectanglePath(context, panelX + 0.5, panelY + 0.5, panelW - 1, panelH - 1, 9.5);
    SetPen(context, 1.0, Rgb(0x000000, 0.6));
    cairo_stroke(context);
    RoundedRectanglePath(context, panelX - 0.5, panelY - 0.5, panelW + 1, panelH + 1, 10.5);
    SetPen(context, 1.0, Rgb(0xFFFFFF, 0.05));
    cairo_stroke(context);
    // A hairline under the title row.
    cairo_rectangle(context, 28, 292, 422, 1);
    SetColour(context, Rgb(0xFFFFFF, 0.07));
    cairo_fill(context);

    // The tray of the command buttons at the bottom right.
    RoundedRectanglePath(context, 857.5, 539.5, 148, 58, 10);
    SetColour(context, Rgb(0x000000, 0.35));
    cairo_fill_preserve(context);
    SetPen(context, 1.0, Rgb(0xFFFFFF, 0.06));
    cairo_stroke(context);

    // The footer line above the logo.
    cairo_rectangle(context, 12, 546, 830, 1);
    SetColour(context, Rgb(0x000000, 0.5));
    cairo_fill(context);
    cairo_rectangle(context, 12, 547, 830, 1);
    SetColour(context, Rgb(0xFFFFFF, 0.05));
    cairo_fill(context);
}

void DrawPalettePanel(cairo_t* context, const SpriteArt& art, int, int) {
    // In panel coordinates (the panel is drawn at window (461, 166)): the palette cells span x 156 to 466
    // and y 186 to 306; the heading word sits at (119, 104); the preview's bottom edge is just above (54, 0).
    const double boxX = 104, boxY = 92, boxW = 412, boxH = 236;
    RoundedRectanglePath(context, boxX, boxY + 3, boxW, boxH, 14);
    SetColour(context, Rgb(0x000000, 0.4));
    cairo_fill(context);
    RoundedRectanglePath(context, boxX, boxY, boxW, boxH, 14);
    SetVerticalGradient(context, boxY, boxY + boxH, Rgb(0x2B2F35), Rgb(0x1D2024));
    cairo_fill_preserve(context);
    SetPen(context, 1.0, Rgb(0x060708));
    cairo_stroke(context);
    RoundedRectanglePath(context, boxX + 1.5, boxY + 1.5, boxW - 3, boxH - 3, 12.5);
    SetPen(context, 1.0, Rgb(0xFFFFFF, 0.1));
    cairo_stroke(context);
    // Heading rule under the word FUNCTIONS.
    cairo_rectangle(context, 119, 128, 60, 2);
    SetColour(context, Rgb(assetgen::kGold));
    cairo_fill(context);
    cairo_rectangle(context, 179, 128, 322, 1);
    SetColour(context, Rgb(0xFFFFFF, 0.08));
    cairo_fill(context);
    // The cells lie in a sunken tray under the heading.
    const double trayX = 142, trayY = 172, trayW = 338, trayH = 148;
    RoundedRectanglePath(context, trayX, trayY, trayW, trayH, 10);
    SetVerticalGradient(context, trayY, trayY + trayH, Rgb(0x0D0F11), Rgb(0x181B1E));
    cairo_fill(context);
    RoundedRectanglePath(context, trayX + 0.5, trayY + 0.5, trayW - 1, trayH - 1, 9.5);
    SetPen(context, 1.0, Rgb(0x000000, 0.7));
    cairo_stroke(context);
    cairo_save(context);
    cairo_rectangle(context, trayX, trayY + trayH / 2, trayW, trayH / 2 + 2);
    cairo_clip(context);
    RoundedRectanglePath(context, trayX - 0.5, trayY - 0.5, trayW + 1, trayH + 1, 10.5);
    SetPen(context, 1.0, Rgb(0xFFFFFF, 0.09));
    cairo_stroke(context);
    cairo_restore(context);
    // A well under every palette cell.
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 5; ++column) {
            const double x = 156 + column * 64, y = 186 + row * 66;
            RoundedRectanglePath(context, x - 3, y - 3, 60, 60, 10);
            SetVerticalGradient(context, y - 3, y + 57, Rgb(0x08090A), Rgb(0x2A2E34));
            cairo_fill(context);
        }
    }

    // The arrow rising from the palette to the controller's screen.
    const double shaftX = 54;
    cairo_move_to(context, boxX - 4, 250);
    cairo_line_to(context, shaftX + 18, 250);
    cairo_curve_to(context, shaftX + 4, 250, shaftX, 244, shaftX, 230);
    cairo_line_to(context, shaftX, 26);
    SetPen(context, 12, Rgb(0x000000, 0.45));
    cairo_stroke_preserve(context);
    SetPen(context, 7, Rgb(0x0FA81E));
    cairo_stroke(context);
    cairo_move_to(context, shaftX - 13, 26);
    cairo_line_to(context, shaftX, 6);
    cairo_line_to(context, shaftX + 13, 26);
    cairo_close_path(context);
    SetColour(context, Rgb(0x0FA81E));
    cairo_fill_preserve(context);
    SetPen(context, 2.0, Rgb(0x000000, 0.45));
    cairo_stroke(context);

    // The words beside the arrow.
    const double tagX = 78, tagY = 36, tagW = 178, tagH = 34;
    RoundedRectanglePath(context, tagX, tagY, tagW, tagH, tagH / 2);
    SetColour(context, Rgb(0x14161A, 0.9));
    cairo_fill_preserve(context);
    SetPen(context, 1.5, Rgb(assetgen::kGold));
    cairo_stroke(context);
    DrawWordLines(context, art.label, tagX + 14, tagY + 10, tagW - 28, 14, 0, Rgb(assetgen::kGold), true);
}

} // namespace sheetgen
