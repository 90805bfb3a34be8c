// The entry point of every test executable: puts the tests' environment in place, then runs them, every
// test starting from the state the program has at load.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/StateReset.h"

namespace {

// Before and after each test, so no test sees what another left, and none leaves a worker behind.
class StateResetListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { core::ResetAllState(); }
    void OnTestEnd(const testing::TestInfo&) override { core::ResetAllState(); }
};

} // namespace

int main(int argc, char** argv) {
    // Tests never touch the user's log and settings folders, never open a real display, and write their
    // pictures into the build folder; a variable set from outside wins.
    setenv("XDG_STATE_HOME", ORVIX_TEST_STATE_HOME, 0);
    setenv("ORVIX_TEST_OUTPUT", ORVIX_TEST_OUTPUT_FOLDER, 0);
    setenv("XDG_CONFIG_HOME", ORVIX_TEST_STATE_HOME, 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new StateResetListener);
    return RUN_ALL_TESTS();
}
