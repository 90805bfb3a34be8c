// Slot tiles (plain and camouflage-patterned) and the activation badges.
#include "tools/assetgen/Artwork.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace assetgen {

namespace {

constexpr int kPlainTileCount = 9;

// A small fixed generator so every build draws the same pattern for a colour.
class PatternRandom {
public:
    explicit PatternRandom(std::uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    double Next() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / static_cast<double>(1u << 24);
    }
    double Between(double low, double high) { return low + (high - low) * Next(); }

private:
    std::uint32_t state;
};

// A soft irregular blob: a closed curve through points around (cx, cy), smoothed with Catmull-Rom segments.
void BlobPath(cairo_t* context, PatternRandom& random, double cx, double cy, double radius) {
    constexpr int kPoints = 7;
    std::vector<std::pair<double, double>> points;
    const double turn = random.Between(0, 2 * std::numbers::pi);
    const double stretch = random.Between(0.55, 1.0);
    for (int i = 0; i < kPoints; ++i) {
        const double angle = turn + 2 * std::numbers::pi * i / kPoints;
        const double r = radius * random.Between(0.6, 1.15);
        // Stretch along one axis so the blobs read as camouflage patches rather than spots.
        const double along = r * std::cos(angle);
        const double across = r * std::sin(angle) * stretch;
        points.emplace_back(cx + along * std::cos(turn) - across * std::sin(turn),
                            cy + along * std::sin(turn) + across * std::cos(turn));
    }
    cairo_new_sub_path(context);
    cairo_move_to(context, points[0].first, points[0].second);
    for (int i = 0; i < kPoints; ++i) {
        const auto& p0 = points[(i + kPoints - 1) % kPoints];
        const auto& p1 = points[i];
        const auto& p2 = points[(i + 1) % kPoints];
        const auto& p3 = points[(i + 2) % kPoints];
        cairo_curve_to(context, p1.first + (p2.first - p0.first) / 6, p1.second + (p2.second - p0.second) / 6,
                       p2.first - (p3.first - p1.first) / 6, p2.second - (p3.second - p1.second) / 6,
                       p2.first, p2.second);
    }
    cairo_close_path(context);
}

void CamouflagePattern(cairo_t* context, int colour, Colour ground, double x, double y, double size) {
    PatternRandom random(static_cast<std::uint32_t>(colour));
    const Colour layers[3] = {Shade(ground, -0.32), Shade(ground, 0.22), Shade(ground, -0.55)};
    const int counts[3] = {6, 5, 4};
    for (int layer = 0; layer < 3; ++layer) {
        for (int i = 0; i < counts[layer]; ++i) {
            BlobPath(context, random, x + random.Between(-0.05, 1.05) * size,
                     y + random.Between(-0.05, 1.05) * size, size * random.Between(0.14, 0.24));
        }
        SetColour(context, layers[layer]);
        cairo_fill(context);
    }
}

void FillGradient(cairo_t* context, double y, double size, Colour top, Colour bottom) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y, 0, y + size);
    cairo_pattern_add_color_stop_rgba(gradient, 0, top.red, top.green, top.blue, 1);
    cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.red, bottom.green, bottom.blue, 1);
    cairo_set_source(context, gradient);
    cairo_paint(context);
    cairo_pattern_destroy(gradient);
}

} // namespace

void DrawSlotTile(cairo_t* context, int colour, bool highlighted, double x, double y, double size) {
    if (colour < 0 || colour >= static_cast<int>(kTileColours.size())) {
        return;
    }
    const double radius = size * 0.17;
    Colour ground = Rgb(kTileColours[colour]);
    if (highlighted) {
        ground = Shade(ground, 0.30);
    }
    cairo_save(context);
    cairo_new_path(context);
    RoundedRectanglePath(context, x, y, size, size, radius);
    cairo_clip(context);

    // A light top and a darker foot give the tile a little body without hiding its colour.
    FillGradient(context, y, size, Shade(ground, 0.14), Shade(ground, -0.16));
    if (colour >= kPlainTileCount) {
        CamouflagePattern(context, colour, ground, x, y, size);
    }
    // A sheen across the upper part.
    cairo_pattern_t* sheen = cairo_pattern_create_linear(0, y, 0, y + size * 0.5);
    cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.22);
    cairo_pattern_add_color_stop_rgba(sheen, 1, 1, 1, 1, 0.0);
    cairo_set_source(context, sheen);
    cairo_paint(context);
    cairo_pattern_destroy(sheen);

    cairo_set_line_width(context, 1.0);
    if (highlighted) {
        RoundedRectanglePath(context, x + 1, y + 1, size - 2, size - 2, radius - 1);
        cairo_set_line_width(context, 2.0);
        SetColour(context, Rgb(kWhite));
        cairo_stroke(context);
    } else {
        RoundedRectanglePath(context, x + 0.5, y + 0.5, size - 1, size - 1, radius - 0.5);
        SetColour(context, Rgb(0x000000, 0.45));
        cairo_stroke(context);
        RoundedRectanglePath(context, x + 1.5, y + 1.5, size - 3, size - 3, radius - 1.5);
        SetColour(context, Rgb(kWhite, 0.18));
        cairo_stroke(context);
    }
    cairo_restore(context);
}

void DrawBadge(cairo_t* context, int badge, double x, double y, double size) {
    if (badge < 0 || badge >= kBadgeCount) {
        return;
    }
    const bool orange = badge >= 3;
    // Off the square's centre towards the tile's corner, away from the icon in the middle of the tile.
    const double centreX = x + size * 0.44;
    const double centreY = y + size * 0.56;
    // From the outside in: a light rim that shows the badge on dark tiles, a dark ring that parts the disc
    // from a tile of its own colour and from the icon's strokes, then the white or orange disc.
    const double outer = size * 0.415;
    const double rim = std::max(1.0, size * 0.045);
    const double disc = outer - rim - std::max(1.5, size * 0.075);
    const Colour ink = Rgb(kGraphiteDeep);
    const auto circle = [&](double radius, Colour colour) {
        cairo_new_path(context);
        cairo_arc(context, centreX, centreY, radius, 0, 2 * std::numbers::pi);
        SetColour(context, colour);
        cairo_fill(context);
    };

    cairo_save(context);
    circle(outer, Rgb(kWhite, 0.75));
    circle(outer - rim, ink);
    circle(disc, orange ? Rgb(kOrange) : Rgb(kWhite));
    if (badge == 2) {
        cairo_move_to(context, centreX - disc * 0.5, centreY + disc * 0.04);
        cairo_line_to(context, centreX - disc * 0.13, centreY + disc * 0.4);
        cairo_line_to(context, centreX + disc * 0.52, centreY - disc * 0.34);
        cairo_set_line_width(context, disc * 0.3);
        cairo_set_line_cap(context, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(context, CAIRO_LINE_JOIN_ROUND);
        SetColour(context, ink);
        cairo_stroke(context);
    } else {
        const char* digit = (badge == 0 || badge == 3) ? "1" : "2";
        DrawFittedText(context, TextFace(true), digit, centreX - disc * 0.7, centreY - disc * 0.72, disc * 1.4,
                       disc * 1.44, size, ink, Align::Centre);
    }
    cairo_restore(context);
}

} // namespace assetgen
