// The ten feature icons: white round-capped line drawings in a unit square, scaled to the target size.
#include "tools/assetgen/Artwork.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

namespace assetgen {

namespace {

using Point = std::pair<double, double>;

// What one drawing pass of an icon puts down. Every icon is drawn once per pass, so the passes always agree:
// a faint shadow just below the lines (it keeps white lines readable on the light tiles), the glow of a
// highlighted icon, then the white lines.
enum class IconPass { Shadow, Glow, Line };
constexpr Colour kShadow = Rgb(0x000000, 0.22);

// Draws in unit coordinates of the icon square.
class IconPen {
public:
    IconPen(cairo_t* context, double x, double y, double size, IconPass pass)
        : context(context), x(x), y(pass == IconPass::Shadow ? y + std::max(1.0, size * 0.02) : y),
          size(size), pass(pass), lineWidth(std::max(1.5, size * 0.066)) {}

    void Polyline(std::initializer_list<Point> points, bool closed = false) {
        bool first = true;
        for (const auto& [u, v] : points) {
            if (first) {
                cairo_move_to(context, X(u), Y(v));
                first = false;
            } else {
                cairo_line_to(context, X(u), Y(v));
            }
        }
        if (closed) {
            cairo_close_path(context);
        }
        Stroke();
    }

    void Circle(double u, double v, double radius) {
        cairo_new_sub_path(context);
        cairo_arc(context, X(u), Y(v), radius * size, 0, 2 * std::numbers::pi);
        Stroke();
    }

    void Dot(double u, double v, double radius) {
        cairo_new_sub_path(context);
        cairo_arc(context, X(u), Y(v), radius * size, 0, 2 * std::numbers::pi);
        if (pass == IconPass::Glow) {
            Stroke();
        } else {
            SetColour(context, pass == IconPass::Line ? Rgb(kWhite) : kShadow);
            cairo_fill(context);
        }
    }

    // An arc around (u, v), angles in degrees clockwise from three o'clock (screen coordinates).
    void Arc(double u, double v, double radius, double fromDegrees, double toDegrees) {
        cairo_new_sub_path(context);
        cairo_arc(context, X(u), Y(v), radius * size, Radians(fromDegrees), Radians(toDegrees));
        Stroke();
    }

    // A round-capped arrow head at the tip, pointing along the direction (du, dv).
    void ArrowHead(double u, double v, double du, double dv, double length = 0.13) {
        const double norm = std::hypot(du, dv);
        du /= norm;
        dv /= norm;
        const double side = length * 0.8;
        Polyline({{u - du * length - dv * side, v - dv * length + du * side},
                  {u, v},
                  {u - du * length + dv * side, v - dv * length - du * side}});
    }

    static double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

private:
    double X(double u) const { return x + u * size; }
    double Y(double v) const { return y + v * size; }

    void Stroke() {
        switch (pass) {
        case IconPass::Shadow:
            cairo_set_line_width(context, lineWidth * 1.5);
            SetColour(context, kShadow);
            break;
        case IconPass::Glow:
            cairo_set_line_width(context, lineWidth * 3.2);
            SetColour(context, Rgb(kWhite, 0.10));
            cairo_stroke_preserve(context);
            cairo_set_line_width(context, lineWidth * 2.0);
            SetColour(context, Rgb(kWhite, 0.16));
            break;
        case IconPass::Line:
            cairo_set_line_width(context, lineWidth);
            SetColour(context, Rgb(kWhite));
            break;
        }
        cairo_stroke(context);
    }

    cairo_t* context;
    double x, y, size;
    IconPass pass;
    double lineWidth;
};

// Three buttons pressed one after the other, under an arrow that reads "in sequence".
void ComboSequences(IconPen& pen) {
    pen.Polyline({{0.2, 0.32}, {0.8, 0.32}});
    pen.ArrowHead(0.8, 0.32, 1, 0);
    constexpr double kRadius = 0.085;
    for (double u : {0.2, 0.5, 0.8}) {
        pen.Circle(u, 0.64, kRadius);
    }
    for (double u : {0.2, 0.5}) {
        pen.Polyline({{u + kRadius + 0.045, 0.64}, {u + 0.3 - kRadius - 0.045, 0.64}});
    }
}

// Cross hairs.
void SniperMode(IconPen& pen) {
    pen.Circle(0.5, 0.5, 0.25);
    pen.Polyline({{0.5, 0.15}, {0.5, 0.36}});
    pen.Polyline({{0.5, 0.64}, {0.5, 0.85}});
    pen.Polyline({{0.15, 0.5}, {0.36, 0.5}});
    pen.Polyline({{0.64, 0.5}, {0.85, 0.5}});
    pen.Dot(0.5, 0.5, 0.035);
}

// A lightning bolt.
void RapidFire(IconPen& pen) {
    pen.Polyline({{0.58, 0.16}, {0.31, 0.54}, {0.49, 0.54}, {0.42, 0.84}, {0.70, 0.45}, {0.52, 0.45}}, true);
}

// A spring between two plates, taking the kick.
void LowRecoil(IconPen& pen) {
    pen.Polyline({{0.28, 0.2}, {0.72, 0.2}});
    pen.Polyline({{0.28, 0.8}, {0.72, 0.8}});
    pen.Polyline({{0.5, 0.2},
                  {0.5, 0.28},
                  {0.33, 0.35},
                  {0.67, 0.44},
                  {0.33, 0.53},
                  {0.67, 0.62},
                  {0.5, 0.69},
                  {0.5, 0.8}});
}

// Two arrows swapping places.
void ButtonRemapping(IconPen& pen) {
    pen.Polyline({{0.22, 0.37}, {0.78, 0.37}});
    pen.ArrowHead(0.78, 0.37, 1, 0);
    pen.Polyline({{0.78, 0.63}, {0.22, 0.63}});
    pen.ArrowHead(0.22, 0.63, -1, 0);
}

// An up-and-down arrow beside the letter Y.
void ReverseYAxis(IconPen& pen) {
    pen.Polyline({{0.36, 0.2}, {0.36, 0.8}});
    pen.ArrowHead(0.36, 0.2, 0, -1);
    pen.ArrowHead(0.36, 0.8, 0, 1);
    pen.Polyline({{0.55, 0.3}, {0.665, 0.49}, {0.78, 0.3}});
    pen.Polyline({{0.665, 0.49}, {0.665, 0.72}});
}

// A dial with its needle.
void AnalogSensitivity(IconPen& pen) {
    pen.Arc(0.5, 0.62, 0.31, 180, 360);
    pen.Polyline({{0.19, 0.62}, {0.27, 0.62}});
    pen.Polyline({{0.73, 0.62}, {0.81, 0.62}});
    pen.Polyline({{0.5, 0.31}, {0.5, 0.37}});
    pen.Polyline({{0.5, 0.62}, {0.66, 0.43}});
    pen.Dot(0.5, 0.62, 0.05);
}

// An open left hand, thumb to the right as its palm faces the player.
void LeftHandedMode(IconPen& pen) {
    pen.Polyline({{0.34, 0.55}, {0.34, 0.30}});
    pen.Polyline({{0.45, 0.50}, {0.45, 0.20}});
    pen.Polyline({{0.56, 0.50}, {0.56, 0.22}});
    pen.Polyline({{0.34, 0.55}, {0.34, 0.66}, {0.40, 0.80}, {0.58, 0.82}, {0.66, 0.72}, {0.80, 0.52}});
    pen.Polyline({{0.80, 0.52}, {0.74, 0.47}, {0.66, 0.55}, {0.66, 0.30}});
}

// A framed picture of hills under a sun.
void CustomImage(IconPen& pen) {
    pen.Polyline({{0.2, 0.26}, {0.8, 0.26}, {0.8, 0.74}, {0.2, 0.74}}, true);
    pen.Polyline({{0.27, 0.66}, {0.42, 0.49}, {0.53, 0.60}, {0.61, 0.53}, {0.73, 0.66}});
    pen.Circle(0.63, 0.385, 0.05);
}

// A button inside a turning arrow: it fires by itself, again and again.
void AutoFire(IconPen& pen) {
    const double radius = 0.28;
    const double end = 240;
    pen.Arc(0.5, 0.5, radius, -60, end);
    const double angle = IconPen::Radians(end);
    // The arrow points along the clockwise tangent at the arc's end.
    pen.ArrowHead(0.5 + radius * std::cos(angle), 0.5 + radius * std::sin(angle), -std::sin(angle),
                  std::cos(angle), 0.12);
    pen.Dot(0.5, 0.5, 0.09);
}

using IconDrawing = void (*)(IconPen&);
constexpr IconDrawing kIcons[kFeatureCount] = {
    ComboSequences, SniperMode,        RapidFire,      LowRecoil,   ButtonRemapping,
    ReverseYAxis,   AnalogSensitivity, LeftHandedMode, CustomImage, AutoFire};

} // namespace

void DrawFeatureIcon(cairo_t* context, int featureId, double x, double y, double size, bool highlighted) {
    if (featureId < 0 || featureId >= kFeatureCount) {
        return;
    }
    cairo_save(context);
    cairo_new_path(context);
    cairo_set_line_cap(context, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(context, CAIRO_LINE_JOIN_ROUND);
    for (IconPass pass : {IconPass::Shadow, IconPass::Glow, IconPass::Line}) {
        if (pass == IconPass::Glow && !highlighted) {
            continue;
        }
        IconPen pen(context, x, y, size, pass);
        kIcons[featureId](pen);
    }
    cairo_restore(context);
}

} // namespace assetgen
