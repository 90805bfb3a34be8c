// The 33 easing curves and the tween stepping along one of them.
#include "ui/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Turns a frame count into an eased value. The curves are pure functions on t from 0 to 1, and
// EasingTable lines them up by family and mode so that a tween needs to keep only an index. Start
// stores that index with the start value and the signed change, and Next then uses up the delay,
// moves one step, reads the curve and scales the result. What varies between frames lives in the
// Tween, so many tweens can share the curves.
constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;
// Back InOut's constants: the first half uses s2 = 1.70158 * 1.525 as written, the second half its
// single-precision rounding.
constexpr double kBackInOutFirstA = 3.5949095;
// Each B constant is its A constant less 1, which makes both halves come to 0.5 at p = 1 and so
// join without a jump.
constexpr double kBackInOutFirstB = 2.5949095;
constexpr double kBackInOutSecondA = 3.5949094594311717;
constexpr double kBackInOutSecondB = 2.5949094594311717;

// Dips below 0 before it rises: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
double BackIn(double t) {
    return t * t * ((kBack + 1) * t - kBack);
}
// BackIn turned round, so it overshoots: t = 0.5 gives about 1.088, the kind of value a tween's
// clamp cuts off.
double BackOut(double t) {
    const double u = t - 1;
    return u * u * ((kBack + 1) * u + kBack) + 1;
}
double BackInOut(double t) {
    const double p = 2 * t;
    if (p < 1) {
        return 0.5 * p * p * (kBackInOutFirstA * p - kBackInOutFirstB);
    }
    const double u = p - 2;
    return 0.5 * (u * u * (kBackInOutSecondA * u + kBackInOutSecondB) + 2);
}

// Breakpoints at 1, 2 and 2.5 over 2.75.
double BounceOut(double t) {
    // Four parabolas of equal steepness, each reaching 1 at its breakpoints. The added constants
    // are the low points of the rebounds: at t = 0.5454 the curve has dropped back to 0.75, then
    // later to 0.9375 and 0.984375.
    if (t < 0.36363636363636365) {
        return 7.5625 * t * t;
    }
    if (t < 0.7272727272727273) {
        const double u = t - 0.5454545454545454;
        return 7.5625 * u * u + 0.75;
    }
    if (t < 0.9090909090909091) {
        const double u = t - 0.8181818181818182;
        return 7.5625 * u * u + 0.9375;
    }
    const double u = t - 0.9545454545454546;
    return 7.5625 * u * u + 0.984375;
}
double BounceIn(double t) {
    return 1 - BounceOut(1 - t);
}
// Half-size BounceIn followed by half-size BounceOut; both give 0.5 at p = 1.
double BounceInOut(double t) {
    const double p = 2 * t;
    if (p < 1) {
        return 0.5 * (1 - BounceOut(1 - p));
    }
    return 0.5 * BounceOut(p - 1) + 0.5;
}

double CircularIn(double t) {
    // The root needs t * t no greater than 1. Next keeps to that because step stops at frames.
    return 1 - std::sqrt(1 - t * t);
}
double CircularOut(double t) {
    return std::sqrt(1 - (t - 1) * (t - 1));
}
double CircularInOut(double t) {
    const double p = 2 * t;
    if (p < 1) {
        return -0.5 * (std::sqrt(1 - p * p) - 1);
    }
    return 0.5 * (std::sqrt(1 - (p - 2) * (p - 2)) + 1);
}

double CubicIn(double t) {
    return t * t * t;
}
double CubicOut(double t) {
    const double u = t - 1;
    return u * u * u + 1;
}
double CubicInOut(double t) {
    if (t < 0.5) {
        return 4 * t * t * t;
    }
    const double u = t - 1;
    return 4 * u * u * u + 1;
}

// Amplitude 1, period 0.3 (0.45 for InOut) with the matching phase; both ends are exact.
double ElasticIn(double t) {
    // At t = 0 the formula would give about -0.0005, as 2^-10 is small but not 0, so the ends are
    // returned directly.
    if (t == 0 || t == 1) {
        return t;
    }
    const double u = t - 1;
    return -(std::pow(2.0, 10 * u) * std::sin((u - 0.075) * 2 * kPi / 0.3));
}
double ElasticOut(double t) {
    if (t == 0 || t == 1) {
        return t;
    }
    return std::pow(2.0, -10 * t) * std::sin((t - 0.075) * 2 * kPi / 0.3) + 1;
}
double ElasticInOut(double t) {
    if (t == 0 || t == 1) {
        return t;
    }
    // u runs from -1 to 1 and the phase 0.1125 is a quarter of the period, so the sine is -1 at u
    // = 0 and both branches meet at 0.5.
    const double u = 2 * t - 1;
    if (u < 0) {
        return -0.5 * std::pow(2.0, 10 * u) * std::sin((u - 0.1125) * 2 * kPi / 0.45);
    }
    return 0.5 * std::pow(2.0, -10 * u) * std::sin((u - 0.1125) * 2 * kPi / 0.45) + 1;
}

double ExponentialIn(double t) {
    // 2^-10 is about 0.001, so without the test the curve would not begin at 0.
    return t == 0 ? 0.0 : std::pow(2.0, 10 * (t - 1));
}
double ExponentialOut(double t) {
    return t == 1 ? 1.0 : 1 - std::pow(2.0, -10 * t);
}
double ExponentialInOut(double t) {
    if (t == 0 || t == 1) {
        return t;
    }
    const double u = 2 * t - 1;
    if (u < 0) {
        return 0.5 * std::pow(2.0, 10 * u);
    }
    return 1 - 0.5 * std::pow(2.0, -10 * u);
}

double Linear(double t) {
    return t;
}

double QuadraticIn(double t) {
    return t * t;
}
double QuadraticOut(double t) {
    // Equal to 1 - (t - 1)^2.
    return -t * (t - 2);
}
double QuadraticInOut(double t) {
    if (t < 0.5) {
        return 2 * t * t;
    }
    return (t - 2) * (-2 * t) - 1;
}

double QuarticIn(double t) {
    return t * t * t * t;
}
double QuarticOut(double t) {
    const double u = t - 1;
    // An even power loses the sign of u, so it is subtracted from 1; the cubic and quintic curves
    // add their odd power instead.
    return 1 - u * u * u * u;
}
double QuarticInOut(double t) {
    if (t < 0.5) {
        return 8 * t * t * t * t;
    }
    const double u = t - 1;
    return 1 - 8 * u * u * u * u;
}

double QuinticIn(double t) {
    return t * t * t * t * t;
}
double QuinticOut(double t) {
    const double u = t - 1;
    return u * u * u * u * u + 1;
}
double QuinticInOut(double t) {
    if (t < 0.5) {
        return 16 * t * t * t * t * t;
    }
    const double u = t - 1;
    return 16 * u * u * u * u * u + 1;
}

double SineIn(double t) {
    return 1 - std::cos(t * kPi / 2);
}
double SineOut(double t) {
    return std::sin(t * kPi / 2);
}
double SineInOut(double t) {
    return -0.5 * (std::cos(kPi * t) - 1);
}

} // namespace

// The order must match the enum values, since EasingIndex computes the position: Cubic with Out is
// 3 * 3 + 1 = 10, CubicOut. Linear fills three places to keep that formula valid.
const std::array<EasingFunction, kEaseFamilyCount* kEaseModeCount> EasingTable = {
    BackIn,        BackOut,        BackInOut,        // Back
    BounceIn,      BounceOut,      BounceInOut,      // Bounce
    CircularIn,    CircularOut,    CircularInOut,    // Circular
    CubicIn,       CubicOut,       CubicInOut,       // Cubic
    ElasticIn,     ElasticOut,     ElasticInOut,     // Elastic
    ExponentialIn, ExponentialOut, ExponentialInOut, // Exponential
    Linear,        Linear,         Linear,           // Linear
    QuadraticIn,   QuadraticOut,   QuadraticInOut,   // Quadratic
    QuarticIn,     QuarticOut,     QuarticInOut,     // Quartic
    QuinticIn,     QuinticOut,     QuinticInOut,     // Quintic
    SineIn,        SineOut,        SineInOut,        // Sine
};

void Tween::Start(EaseFamily family, EaseMode mode, int frameCount, double startValue, double endValue,
                  bool clampToEnd, int delayFrames) {
    curve = EasingIndex(family, mode);
    frames = frameCount;
    step = 0;
    clamp = clampToEnd;
    // A negative delay means none: Next counts any other delay down to 0, and from below 0 it never would.
    delay = std::max(delayFrames, 0);
    start = startValue;
    change = endValue - startValue;
}

double Tween::Next() {
    // A delay of 2 makes two calls return the start value; the third call takes the first step.
    if (delay != 0) {
        --delay;
        return start;
    }
    // Step stops at frames, so calls after the end keep giving the final value.
    if (step < frames) {
        ++step;
    }
    const double t = frames > 0 ? static_cast<double>(step) / frames : 1.0;
    const double value = EasingTable[curve](t) * change + start;
    const double end = start + change;
    // Which side counts as past the end depends on the sign of change. Going from 0 to 100 with
    // BackOut, the halfway value of about 108.8 becomes 100, while BackIn's dip to about -8.8
    // stays.
    if (clamp && ((change >= 0 && value > end) || (change < 0 && value < end))) {
        return end;
    }
    return value;
}
