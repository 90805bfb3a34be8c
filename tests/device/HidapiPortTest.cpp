// The hidapi port on nodes that cannot be opened: the failure is told apart from a refused permission.
#include "device/HidapiPort.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "device/ControllerLink.h"

// Both paths must give a null handle, with the reason left in the out-parameter; the last test
// expects the process to die when no port is installed.
TEST(HidapiPort, TellsARefusedOpenFromAMissingNode) {
    device::HidapiPort port;
    // Starts as Opened, so the check below fails unless Open writes a result on failure too.
    device::OpenResult result = device::OpenResult::Opened;
    EXPECT_EQ(port.Open("/dev/hidraw-not-present", &result), nullptr);
    EXPECT_EQ(result, device::OpenResult::Failed);

    if (geteuid() == 0) {
        GTEST_SKIP() << "root opens any node";
    }
    const auto node =
        std::filesystem::temp_directory_path() / ("orvix-locked-node-" + std::to_string(getpid()));
    // The file has to exist before its permissions are cleared, or this would repeat the
    // missing-node case.
    std::ofstream(node).put('\0');
    std::filesystem::permissions(node, std::filesystem::perms::none);
    EXPECT_EQ(port.Open(node.string(), &result), nullptr);
    EXPECT_EQ(result, device::OpenResult::PermissionDenied);
    std::filesystem::remove(node);
}

TEST(CurrentHidPort, NeverFallsBackToTheRealDevices) {
    device::SetHidPort(nullptr);
    EXPECT_DEATH(device::CurrentHidPort(), "No HID port installed");
}
