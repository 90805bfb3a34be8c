// A link on a simulated controller, with the shared state, log, clock and port reset around each test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Log.h"
#include "core/SharedState.h"
#include "device/ControllerLink.h"
#include "sim/SimulatedController.h"
#include "sim/SimulatedHidPort.h"

// SetUp installs the simulated port but does not open the link, so a test can prepare the
// controller before it calls Open.
class LinkFixture : public ::testing::Test {
protected:
    void SetUp() override {
        core::SetInstantPauses(true);
        core::StartLogCapture();
        device::SetReportTrace(false);
        device::SetHidPort(&port);
    }

    void TearDown() override {
        device::CloseLink(*link);
        // The port is a member and dies with the fixture, so it is uninstalled first.
        device::SetHidPort(nullptr);
        device::SetReportTrace(false);
    }

    void Open() {
        // A failed assertion returns from this helper only; the calling test runs on.
        ASSERT_TRUE(device::OpenController(*link));
        controller->ClearRequestLog();
    }

    static int CountLines(const std::string& line) {
        // Only a captured line equal to the whole text counts, not one containing it.
        const auto lines = core::CapturedLogLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    std::shared_ptr<sim::SimulatedController> controller = std::make_shared<sim::SimulatedController>();
    sim::SimulatedHidPort port{controller};
    std::shared_ptr<device::ControllerLink> link = device::CreateLink();
};
