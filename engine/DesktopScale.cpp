// Kept apart because the X11 headers define names (Window, None, Status) that clash with ordinary code.
#include "engine/DesktopScale.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

namespace engine {
namespace {

// Turns the desktop's font resolution into a drawing scale: DesktopScaleFactor fetches the
// resource text under X11, and ScaleFactorFromResources finds the entry and divides it by this
// base. A failure on the way gives an empty result, not a factor of 1.
constexpr double kBaseDotsPerInch = 96.0;

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

} // namespace

std::optional<double> ScaleFactorFromResources(const std::string& resources) {
    std::istringstream lines(resources);
    std::string line;
    while (std::getline(lines, line)) {
        constexpr const char* kName = "Xft.dpi:";
        if (line.rfind(kName, 0) != 0) {
            continue;
        }
        char* end = nullptr;
        const char* value = line.c_str() + std::strlen(kName);
        // Skips the blanks after the colon: "Xft.dpi:", a tab and "144" gives 144 / 96 = 1.5.
        const double dotsPerInch = std::strtod(value, &end);
        // An unusable value ends the search, so the first matching line decides.
        if (end == value || !std::isfinite(dotsPerInch) || dotsPerInch <= 0) {
            return std::nullopt;
        }
        return dotsPerInch / kBaseDotsPerInch;
    }
    return std::nullopt;
}

std::optional<double> DesktopScaleFactor() {
    // Null until SDL's video subsystem is initialised.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) {
        return std::nullopt;
    }
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (display == nullptr) {
        return std::nullopt;
    }
    // The string belongs to the display, which must stay open until it is parsed.
    const char* resources = XResourceManagerString(display.get());
    return resources != nullptr ? ScaleFactorFromResources(resources) : std::nullopt;
}

} // namespace engine
