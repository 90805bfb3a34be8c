// The entry point of every test executable: puts the tests' environment in place, then runs them.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Tests never touch the user's log folder, never open a real display, and write their pictures into the
    // build folder; a variable set from outside wins.
    setenv("XDG_STATE_HOME", ORVIX_TEST_STATE_HOME, 0);
    setenv("ORVIX_TEST_OUTPUT", ORVIX_TEST_OUTPUT_FOLDER, 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
