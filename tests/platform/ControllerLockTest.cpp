// The controller lock: one holder at a time, named to the one refused, free again when the holder goes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "platform/ControllerLock.h"

namespace {

class ControllerLockTest : public testing::Test {
protected:
    void SetUp() override {
        // Each test its own folder: the tests of a file run side by side.
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        runtime = std::filesystem::path(std::getenv("XDG_STATE_HOME")) / ("lock-test-runtime-" + test);
        std::filesystem::create_directories(runtime);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }
    std::filesystem::path runtime;
};

TEST_F(ControllerLockTest, TheSecondHolderIsRefusedAndToldWhoHoldsIt) {
    auto first = platform::ControllerLock::Take("test-controller", "Orvix Customizer");
    ASSERT_TRUE(first.Held());
    EXPECT_EQ(platform::ControllerLockPath("test-controller"),
              (runtime / "orvix-customizer" / "test-controller.lock").string());

    const auto second = platform::ControllerLock::Take("test-controller", "orvix-ctl");
    EXPECT_FALSE(second.Held());
    EXPECT_TRUE(second.Problem().empty());
    EXPECT_EQ(second.HeldBy(), "Orvix Customizer, process " + std::to_string(getpid()));
    EXPECT_EQ(platform::ControllerInUseMessage(second.HeldBy()),
              "The controller is in use by Orvix Customizer, process " + std::to_string(getpid()) +
                  "; only one program may use it at a time.");
    // Another lock name is another controller.
    EXPECT_TRUE(platform::ControllerLock::Take("other-controller", "orvix-ctl").Held());

    first = platform::ControllerLock{};
    EXPECT_TRUE(platform::ControllerLock::Take("test-controller", "orvix-ctl").Held());
}

TEST_F(ControllerLockTest, ALockThatCannotBeMadeSaysWhy) {
    setenv("XDG_RUNTIME_DIR", "/proc/no-such-folder", 1);
    const auto lock = platform::ControllerLock::Take("test-controller", "orvix-ctl");
    EXPECT_FALSE(lock.Held());
    EXPECT_FALSE(lock.Problem().empty());
}

} // namespace
