// Instant pauses return at once but are still counted, so tests can check a pause was asked for.
#include "core/Clock.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(Clock, InstantPausesAreCountedNotSlept) {
    core::SetInstantPauses(true);
    const auto before = std::chrono::steady_clock::now();
    core::PauseFor(15000);
    core::PauseFor(750);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    EXPECT_EQ(core::RequestedPauseMilliseconds(), 15750);
}
