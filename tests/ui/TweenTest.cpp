// Easing curves against known values, and the tween's stepping, delay and clamping.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/Tween.h"

namespace {

// Family and mode are turned into one index into the table of curve functions. The tests reach
// curves this way so that the index calculation is checked along with the curves.
double Ease(EaseFamily family, EaseMode mode, double t) {
    return EasingTable[EasingIndex(family, mode)](t);
}

// Every family except Linear is covered in all three modes. Linear has its own test, since its
// values need no table.
TEST(EasingTest, CurvesMatchKnownValues) {
    struct Case {
        EaseFamily family;
        EaseMode mode;
        double at03, at08; // values at t = 0.3 and 0.8, one in each half of the InOut curves
    };
    const Case cases[] = {
        {EaseFamily::Back, EaseMode::In, -0.08019954000000001, 0.29419776000000003},
        {EaseFamily::Back, EaseMode::Out, 0.9071322600000002, 1.04645056},
        {EaseFamily::Back, EaseMode::InOut, -0.07883348399999998, 1.0925556540526962},
        {EaseFamily::Bounce, EaseMode::In, 0.06937499999999996, 0.6975000000000001},
        {EaseFamily::Bounce, EaseMode::Out, 0.6806249999999999, 0.94},
        {EaseFamily::Bounce, EaseMode::InOut, 0.045000000000000095, 0.88625},
        {EaseFamily::Circular, EaseMode::In, 0.04606079858305434, 0.40000000000000013},
        {EaseFamily::Circular, EaseMode::Out, 0.714142842854285, 0.9797958971132712},
        {EaseFamily::Circular, EaseMode::InOut, 0.09999999999999998, 0.958257569495584},
        {EaseFamily::Cubic, EaseMode::In, 0.026999999999999996, 0.5120000000000001},
        {EaseFamily::Cubic, EaseMode::Out, 0.657, 0.992},
        {EaseFamily::Cubic, EaseMode::InOut, 0.10799999999999998, 0.968},
        {EaseFamily::Elastic, EaseMode::In, -0.0039062499999999918, -0.12500000000000014},
        {EaseFamily::Elastic, EaseMode::Out, 0.875, 1.001953125},
        {EaseFamily::Elastic, EaseMode::InOut, 0.023938888847468073, 1.00390625},
        {EaseFamily::Exponential, EaseMode::In, 0.0078125, 0.25000000000000006},
        {EaseFamily::Exponential, EaseMode::Out, 0.875, 0.99609375},
        {EaseFamily::Exponential, EaseMode::InOut, 0.03125, 0.9921875},
        {EaseFamily::Quadratic, EaseMode::In, 0.09, 0.6400000000000001},
        {EaseFamily::Quadratic, EaseMode::Out, 0.51, 0.96},
        {EaseFamily::Quadratic, EaseMode::InOut, 0.18, 0.9199999999999999},
        {EaseFamily::Quartic, EaseMode::In, 0.0081, 0.4096000000000001},
        {EaseFamily::Quartic, EaseMode::Out, 0.7599, 0.9984},
        {EaseFamily::Quartic, EaseMode::InOut, 0.0648, 0.9872},
        {EaseFamily::Quintic, EaseMode::In, 0.0024299999999999994, 0.3276800000000001},
        {EaseFamily::Quintic, EaseMode::Out, 0.8319300000000001, 0.99968},
        {EaseFamily::Quintic, EaseMode::InOut, 0.03887999999999999, 0.99488},
        {EaseFamily::Sine, EaseMode::In, 0.1089934758116321, 0.6909830056250525},
        {EaseFamily::Sine, EaseMode::Out, 0.45399049973954675, 0.9510565162951535},
        {EaseFamily::Sine, EaseMode::InOut, 0.20610737385376343, 0.9045084971874737},
    };
    for (const Case& c : cases) {
        // The number is the table index, the same one that EveryCurveRunsFromZeroToOne prints, so
        // failures of both tests can be matched.
        SCOPED_TRACE(testing::Message() << "curve " << EasingIndex(c.family, c.mode));
        // Tight enough to tell Back InOut's single-precision constants from the rounded ones (about 2e-9).
        EXPECT_NEAR(Ease(c.family, c.mode, 0.3), c.at03, 1e-13);
        EXPECT_NEAR(Ease(c.family, c.mode, 0.8), c.at08, 1e-13);
    }
}

// Worked for t = 0.25: x = 2t = 0.5, and x * x * (3.5949095 * x - 2.5949095) / 2 = 0.25 *
// -0.79745475 / 2 = -0.09968184375. A mirrored second half would give 1.09968184375 at 0.75; the
// expected value is about 2.5e-9 lower. Sharing one pair of constants between the halves would
// therefore fail here.
TEST(EasingTest, BackInOutUsesEachHalfsOwnConstants) {
    // First half 3.5949095 / 2.5949095, second half their single-precision values.
    EXPECT_DOUBLE_EQ(Ease(EaseFamily::Back, EaseMode::InOut, 0.25), -0.09968184375);
    EXPECT_DOUBLE_EQ(Ease(EaseFamily::Back, EaseMode::InOut, 0.75), 1.0996818412144482);
}

// The comparison is exact, so Linear has to hand t back without any arithmetic that could round
// it.
TEST(EasingTest, LinearIsTheIdentityInEveryMode) {
    for (EaseMode mode : {EaseMode::In, EaseMode::Out, EaseMode::InOut}) {
        for (double t : {0.0, 0.125, 0.5, 0.7, 1.0}) {
            EXPECT_EQ(Ease(EaseFamily::Linear, mode, t), t);
        }
    }
}

TEST(EasingTest, EveryCurveRunsFromZeroToOne) {
    // The loop runs over the table itself, so a curve added to it is checked without a change
    // here.
    for (int curve = 0; curve < static_cast<int>(EasingTable.size()); ++curve) {
        SCOPED_TRACE(testing::Message() << "curve " << curve);
        // Exponential In shows why the ends need care: its values follow 2^(10(t - 1)), which at 0
        // would still be 2^-10, about 0.001. That is far outside this tolerance, so the curve has
        // to treat its end apart.
        EXPECT_NEAR(EasingTable[curve](0.0), 0.0, 1e-15);
        EXPECT_NEAR(EasingTable[curve](1.0), 1.0, 1e-15);
    }
    // Elastic ends are exact rather than nearly so, and so is Bounce Out's last arc.
    for (EaseMode mode : {EaseMode::In, EaseMode::Out, EaseMode::InOut}) {
        EXPECT_EQ(Ease(EaseFamily::Elastic, mode, 0.0), 0.0);
        EXPECT_EQ(Ease(EaseFamily::Elastic, mode, 1.0), 1.0);
    }
    EXPECT_EQ(Ease(EaseFamily::Bounce, EaseMode::Out, 1.0), 1.0);
}

TEST(TweenTest, ExponentialOutStepsBeforeReading) {
    Tween tween;
    tween.Start(EaseFamily::Exponential, EaseMode::Out, 30, 0.0, 1.0, false, 0);
    EXPECT_FALSE(tween.IsDone());
    // Out follows 1 - 2^(-10t), and at t = 1/30 the exponent is -1/3, giving about 0.206. Next
    // advances before it reads, so the start value itself is not returned when there is no delay.
    EXPECT_DOUBLE_EQ(tween.Next(), 1 - std::pow(2.0, -1.0 / 3)); // already the curve at 1/30
    // These are calls 2 to 29. The tween must stay below its end and unfinished through all of
    // them, so that it finishes on call 30 and not earlier.
    for (int frame = 2; frame < 30; ++frame) {
        EXPECT_LT(tween.Next(), 1.0);
        EXPECT_FALSE(tween.IsDone());
    }
    // The end must be exact. The plain formula would stop at 1 - 2^-10, about 0.999.
    EXPECT_EQ(tween.Next(), 1.0);
    EXPECT_TRUE(tween.IsDone());
    // Calling on after the end is allowed: the value stays and step does not run past the
    // duration.
    EXPECT_EQ(tween.Next(), 1.0);
    EXPECT_EQ(tween.step, 30);
}

TEST(TweenTest, FadingOutRunsFromOneToZero) {
    Tween tween;
    tween.Start(EaseFamily::Exponential, EaseMode::Out, 30, 1.0, 0.0, false, 0);
    // The range is reversed, so the value is 1 - (1 - 2^(-1/3)) = 2^(-1/3), about 0.794: the same
    // curve as before, seen from the other side.
    EXPECT_DOUBLE_EQ(tween.Next(), std::pow(2.0, -1.0 / 3));
    for (int frame = 2; frame <= 30; ++frame) {
        tween.Next();
    }
    EXPECT_TRUE(tween.IsDone());
    EXPECT_EQ(tween.Next(), 0.0);
}

TEST(TweenTest, DelayReturnsTheStartWithoutStepping) {
    Tween tween;
    // Four frames from 10 to 20 after a delay of two calls. The first two return 10 and leave step
    // at 0; the third makes step 1 and returns 10 + 10 * 1/4 = 12.5.
    tween.Start(EaseFamily::Linear, EaseMode::In, 4, 10.0, 20.0, false, 2);
    EXPECT_EQ(tween.Next(), 10.0);
    EXPECT_EQ(tween.Next(), 10.0);
    EXPECT_EQ(tween.step, 0);
    EXPECT_EQ(tween.Next(), 12.5);
    EXPECT_EQ(tween.step, 1);

    // A negative delay is none: the first call already steps.
    tween.Start(EaseFamily::Linear, EaseMode::In, 4, 10.0, 20.0, false, -3);
    EXPECT_EQ(tween.delay, 0);
    // 12.5 also shows that Start puts a used tween back to step 0. Had the old step 1 been kept,
    // this call would return 15.
    EXPECT_EQ(tween.Next(), 12.5);
}

TEST(TweenTest, TweenOfNoFramesIsAtItsEnd) {
    Tween tween;
    // With a duration of zero there is no step / duration to compute, so the tween must count as
    // done at once and return its target.
    tween.Start(EaseFamily::Sine, EaseMode::InOut, 0, 3.0, 7.0, false, 0);
    EXPECT_TRUE(tween.IsDone());
    EXPECT_EQ(tween.Next(), 7.0);
}

TEST(TweenTest, BackOutOvershootsUnlessClamped) {
    struct Case {
        double from, to;
        bool clamp;
        double extreme; // the furthest value reached past the start
    };
    const Case cases[] = {
        {0, 100, false, 110.0},
        {0, 100, true, 100.0},
        {100, 0, false, -10.0},
        {100, 0, true, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << (c.clamp ? " clamped" : ""));
        Tween tween;
        // A hundred frames make each step one hundredth of t, so step 58 is t = 0.58.
        tween.Start(EaseFamily::Back, EaseMode::Out, 100, c.from, c.to, c.clamp, 0);
        double extreme = c.from;
        int extremeStep = 0;
        while (!tween.IsDone()) {
            const double value = tween.Next();
            // Past the start means upwards when the range rises and downwards when it falls, so
            // the test follows the direction. The strict comparison keeps the first step at which
            // the extreme was reached.
            if ((c.to > c.from && value > extreme) || (c.to < c.from && value < extreme)) {
                extreme = value;
                extremeStep = tween.step;
            }
        }
        EXPECT_NEAR(extreme, c.extreme, 0.2);
        if (c.clamp) {
            // Clamping replaces the overshoot with the target itself, so exact equality holds.
            // Without it the curve peaks about a tenth of the range beyond the target: 110 going
            // up, -10 going down.
            EXPECT_EQ(extreme, c.to);
        } else {
            EXPECT_NEAR(extremeStep, 58, 2); // near t = 0.58
        }
    }
}

} // namespace
