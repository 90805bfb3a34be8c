// Easing curves and the tween that moves a value from a start to an end over a number of frames.
#pragma once

#include <array>

enum class EaseFamily : int {
    Back = 0,
    Bounce = 1,
    Circular = 2,
    Cubic = 3,
    Elastic = 4,
    Exponential = 5,
    Linear = 6,
    Quadratic = 7,
    Quartic = 8,
    Quintic = 9,
    Sine = 10,
};
inline constexpr int kEaseFamilyCount = 11;

enum class EaseMode : int { In = 0, Out = 1, InOut = 2 };
inline constexpr int kEaseModeCount = 3;

using EasingFunction = double (*)(double t);

// One curve per family and mode, at family * 3 + mode; each maps t in [0, 1] to the eased fraction.
extern const std::array<EasingFunction, kEaseFamilyCount * kEaseModeCount> EasingTable;

inline constexpr int EasingIndex(EaseFamily family, EaseMode mode) {
    return static_cast<int>(family) * kEaseModeCount + static_cast<int>(mode);
}

// A plain value: copy it, reset it with Start.
struct Tween {
    int curve = 0;      // entry of EasingTable
    int frames = 0;     // steps from start to end
    int step = 0;       // steps taken, 0 to frames
    bool clamp = false; // the value may not pass the end value
    int delay = 0;      // frames still to wait before the first step
    double start = 0;
    double change = 0; // end - start

    void Start(EaseFamily family, EaseMode mode, int frames, double startValue, double endValue, bool clamp,
               int delayFrames);
    // Advances one frame and returns the value. The step is taken before the curve is read, so the first
    // value is already the curve at 1 / frames and the end value comes on the frame IsDone turns true.
    // A tween of 0 frames returns its end value.
    double Next();
    bool IsDone() const { return step == frames; }
};
