// The application icon in the sizes of the desktop's hicolor icon theme, drawn from the product's emblem.
#include "tools/sheetgen/AppIcon.h"

#include <cairo-svg.h>

#include <cstdio>
#include <filesystem>

#include "tools/assetgen/Artwork.h"
#include "tools/sheetgen/Pictures.h"

namespace sheetgen {
namespace {

// Draws the emblem once for each pixel size and once more as a vector, and stores the results in a
// theme folder tree. WriteAppIcons creates each folder before writing into it, and draws each size
// afresh instead of scaling one bitmap. The first failure ends the run, and icons already written
// stay on disk.
constexpr int kThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kScalableSize = 256;

// The emblem fills the square but for a margin that leaves room for its shadow.
void DrawIcon(cairo_t* context, int size) {
    // The top gets half the side margin, which leaves more room below: at size 256 the sides have
    // 10.24, the top 5.12 and the bottom 15.36.
    const double margin = size * 0.04;
    DrawEmblem(context, margin, margin * 0.5, size - 2 * margin, false);
}

bool MakeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    // The error_code form reports failure without throwing, and a folder that already exists is no
    // error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    return true;
}

} // namespace

bool WriteAppIcons(const std::string& folder, const std::string& name) {
    const std::filesystem::path theme = std::filesystem::path(folder) / "hicolor";
    for (const int size : kThemeSizes) {
        const std::filesystem::path apps = theme / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        if (!MakeFolder(apps)) {
            return false;
        }
        const assetgen::Surface surface = assetgen::MakeSurface(size, size);
        DrawIcon(assetgen::MakeContext(surface.get()).get(), size);
        if (!assetgen::WritePng(surface.get(), apps / (name + ".png"))) {
            return false;
        }
    }
    const std::filesystem::path scalable = theme / "scalable" / "apps";
    if (!MakeFolder(scalable)) {
        return false;
    }
    const std::filesystem::path svg = scalable / (name + ".svg");
    assetgen::Surface surface{cairo_svg_surface_create(svg.c_str(), kScalableSize, kScalableSize)};
    DrawIcon(assetgen::MakeContext(surface.get()).get(), kScalableSize);
    // Finishing the surface completes the SVG output, so the status is read after it to include
    // errors met while writing.
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "cannot write %s\n", svg.c_str());
        return false;
    }
    return true;
}

} // namespace sheetgen
