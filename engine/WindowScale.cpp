// Half-step scales, the remembered choice, and the running engine's scale and drag test.
#include "engine/WindowScale.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "core/Log.h"
#include "engine/EngineCore.h"

namespace engine {

namespace {

// The 1e-9 lets a quotient that floating-point division left a hair under a step count as that
// step. Everything else rounds down: 1.4 / 0.5 = 2.8, floored to 2, gives 1.0.
double FloorToStep(double scale) {
    return std::floor(scale / kScaleStep + 1e-9) * kScaleStep;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    return home != nullptr ? home : "";
}

} // namespace

double ClampScale(double scale) {
    // NaN would pass through std::clamp unchanged, as its comparisons are all false. Infinity also
    // ends here, at the smallest scale rather than the largest.
    if (!std::isfinite(scale)) {
        return kSmallestScale;
    }
    return std::clamp(std::round(scale / kScaleStep) * kScaleStep, kSmallestScale, kLargestScale);
}

double FittingScale(int logicalWidth, int logicalHeight, int desktopWidth, int desktopHeight,
                    double desktopScaleFactor) {
    if (logicalWidth <= 0 || logicalHeight <= 0 || desktopWidth <= 0 || desktopHeight <= 0) {
        return kSmallestScale;
    }
    // The tighter side decides. For 1024 x 600 on 2560 x 1440 the sides give 1.67 and 1.6, so 1.6
    // floors to 1.5; a desktop factor of 2 raises that to 2.0, which still fits since the full
    // desktop allows 2.0.
    const double bySize = std::min(kComfortableShare * desktopWidth / logicalWidth,
                                   kComfortableShare * desktopHeight / logicalHeight);
    // A desktop that scales its own windows asks for at least as much; the window must still fit.
    const double asked = std::max(FloorToStep(bySize),
                                  FloorToStep(std::isfinite(desktopScaleFactor) ? desktopScaleFactor : 1));
    return std::min({ClampScale(FloorToStep(asked)), kLargestScale,
                     LargestScaleWithin(logicalWidth, logicalHeight, desktopWidth, desktopHeight)});
}

double LargestScaleWithin(int logicalWidth, int logicalHeight, int areaWidth, int areaHeight) {
    // Only the divisors need this check: an empty or negative area gives a ratio of at most 0,
    // which the clamp lifts to the smallest scale.
    if (logicalWidth <= 0 || logicalHeight <= 0) {
        return kSmallestScale;
    }
    const double fits = std::min(static_cast<double>(areaWidth) / logicalWidth,
                                 static_cast<double>(areaHeight) / logicalHeight);
    return std::clamp(FloorToStep(fits), kSmallestScale, kLargestScale);
}

bool IsIntegerScale(double scale) {
    // Exact comparison works because multiples of 0.5 in this range have exact binary forms.
    return scale == std::floor(scale);
}

int ScaleMapping::ToPhysical(int logical) const {
    return static_cast<int>(std::lround(logical * scale));
}

bool DragStartsAt(const ScaleMapping& mapping, WindowDragTest test, int physicalX, int physicalY) {
    if (test == nullptr) {
        return false;
    }
    // The cast below drops the fraction, so at scale 1.5 window pixel 100 becomes 66.67 and is
    // tested as picture pixel 66.
    const float x = mapping.ToLogical(static_cast<float>(physicalX));
    const float y = mapping.ToLogical(static_cast<float>(physicalY));
    return test(static_cast<int>(x), static_cast<int>(y));
}

std::string ConfigFilePath(const std::string& name) {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // Relative values are to be ignored, as the base directory rules say.
    const std::string folder =
        configHome != nullptr && configHome[0] == '/' ? std::string(configHome) : HomeFolder() + "/.config";
    return folder + "/orvix-customizer/" + name;
}

std::optional<double> RememberedWindowScale() {
    std::ifstream file(ConfigFilePath(kScaleFileName));
    double scale = 0;
    // A missing file fails the read as bad text does. An out-of-range number is refused, not
    // clamped, so the caller picks its own default; 1.7 is accepted and becomes 1.5.
    if (!(file >> scale) || !std::isfinite(scale) || scale < kSmallestScale || scale > kLargestScale) {
        return std::nullopt;
    }
    return ClampScale(scale);
}

bool RememberWindowScale(double scale) {
    const std::string path = ConfigFilePath(kScaleFileName);
    const std::string folder = path.substr(0, path.rfind('/'));
    const std::string parent = folder.substr(0, folder.rfind('/'));
    // The base folder may not exist yet on a fresh account; both levels are made as the rules ask (0700).
    for (const std::string& level : {parent, folder}) {
        // mkdir makes one level at a time, hence the parent first; a level that already exists
        // counts as success.
        if (::mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) {
            core::LogLine("Window scale not saved: %s: %s", level.c_str(), std::strerror(errno));
            return false;
        }
    }
    std::ofstream file(path, std::ios::trunc);
    file << scale << '\n';
    // A failed open or write leaves the stream failed, so this one check covers both as well as
    // the flush, whose error the destructor would swallow.
    if (!file.flush()) {
        core::LogLine("Window scale not saved: %s", path.c_str());
        return false;
    }
    return true;
}

double WindowScale() {
    EngineCore* engine = CurrentEngine();
    return engine != nullptr ? engine->WindowScale() : 1.0;
}

void SetWindowScale(double scale) {
    EngineCore* engine = CurrentEngine();
    if (engine == nullptr) {
        return;
    }
    // The engine may settle on a smaller scale than asked, to fit the display.
    engine->ApplyWindowScale(ClampScale(scale));
}

void StepWindowScale(int steps) {
    // Stepping past an end stays there: 4.0 plus one step is 4.5, clamped back to 4.0.
    SetWindowScale(WindowScale() + steps * kScaleStep);
}

void SetWindowDragTest(WindowDragTest test) {
    // Without a running engine the test is dropped, not kept for a later one.
    if (EngineCore* engine = CurrentEngine()) {
        engine->SetDragTest(test);
    }
}

bool WindowSystemMovesWindow() {
    EngineCore* engine = CurrentEngine();
    return engine != nullptr && engine->WindowSystemMovesWindow();
}

} // namespace engine
