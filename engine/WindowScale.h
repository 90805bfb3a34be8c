// The window scale for large displays: the picture stays 1024 x 600 logical pixels and the window shows it
// at a whole or half-step scale. Choosing and remembering the scale, mapping pointer positions, and the
// running engine's scale and window drag.
#pragma once

#include <optional>
#include <string>

namespace engine {

inline constexpr double kScaleStep = 0.5;
inline constexpr double kSmallestScale = 1.0;
inline constexpr double kLargestScale = 4.0;
// A window that takes at most this share of the desktop each way is comfortably visible.
inline constexpr double kComfortableShare = 2.0 / 3.0;
inline constexpr const char* kScaleFileName = "window-scale";

// The nearest half step from kSmallestScale to kLargestScale.
double ClampScale(double scale);
// The largest half step whose window keeps to the comfortable share of a desktop of that size, given in
// the desktop's own pixels with its scale factor (1 when it has none). Never below 1.
double FittingScale(int logicalWidth, int logicalHeight, int desktopWidth, int desktopHeight,
                    double desktopScaleFactor);
// The largest half step whose window fits the area at all; at least 1.
double LargestScaleWithin(int logicalWidth, int logicalHeight, int areaWidth, int areaHeight);
// Integer scales are drawn with nearest sampling, half steps with linear.
bool IsIntegerScale(double scale);

// Asked when a press in the window may start a move by the window system: whether the press at picture
// position (x, y) does.
using WindowDragTest = bool (*)(int x, int y);

// Window pixels and picture pixels at one scale.
struct ScaleMapping {
    double scale = 1.0;
    float ToLogical(float physical) const { return static_cast<float>(physical / scale); }
    int ToPhysical(int logical) const;
};

// Whether a press at the window pixel (x, y) starts a window move: the drag test at the picture position
// it shows. False without a test.
bool DragStartsAt(const ScaleMapping& mapping, WindowDragTest test, int physicalX, int physicalY);

// $XDG_CONFIG_HOME/orvix-customizer/<name>, by default under ~/.config.
std::string ConfigFilePath(const std::string& name);
// The scale the player chose last, if one was saved and reads as a scale.
std::optional<double> RememberedWindowScale();
// False when the file cannot be written (the choice then lasts for this run only; logged).
bool RememberWindowScale(double scale);

// The running engine's scale; 1 without an engine.
double WindowScale();
// Clamped to half steps that fit the display, applied to the window at once and remembered (a window's
// scale only: the headless backend keeps it for the run).
void SetWindowScale(double scale);
// steps half steps larger (positive) or smaller.
void StepWindowScale(int steps);

// The test the window system asks; nullptr: no press moves the window.
void SetWindowDragTest(WindowDragTest test);
// True when the window system moves the window itself through the drag test; the tool then moves none.
bool WindowSystemMovesWindow();

} // namespace engine
