// The controller pulled out at each request of a firmware upgrade and of a quick write, one run per request:
// the operation fails on its own path, and the removal handled meanwhile leaves nothing dangling.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "AttachmentTestFixture.h"
#include "controller/ConfigWrite.h"
#include "controller/FirmwareUpgrade.h"

namespace {

class RemovalAtEachRequest : public SimulatedControllerTest {
protected:
    // Attaches a fresh controller whose next request numbered `removalAt` after attachment takes it off the
    // bus; the removal notice only raises a flag, as the system's notices wait for the frame loop.
    void AttachControllerRemovedAt(int removalAt) {
        ResetEverything();
        core::StartLogCapture();
        core::SetInstantPauses(true);
        UseController(Running(0x0232));
        LoadValidConfig(0x0232);
        AttachController(nullptr);
        ASSERT_TRUE(controllerPresent);
        removed = false;
        controller->SetDeviceListener({}, [this](const std::string&) { removed = true; });
        requestsBefore = controller->RequestCount();
        if (removalAt > 0) {
            controller->FailRequest(requestsBefore + removalAt, sim::Fault::Removal);
        }
    }

    int RequestsSince() const { return controller->RequestCount() - requestsBefore; }

    std::atomic<bool> removed{false};
    int requestsBefore = 0;
};

TEST_F(RemovalAtEachRequest, FirmwareUpgrade) {
    static const char* const reasons[] = {
        "Write Radio state failed", "Erasing flash failed", "Reprogramming firmware failed",
        "CRC generation failed",    "CRC check failed",     "Writing signature failed",
        "Software reset failed"};
    AttachControllerRemovedAt(0);
    firmwareWorkerRunning = true;
    StartFirmwareUpgrade();
    JoinWorker();
    ASSERT_FALSE(firmwareWorkerRunning);
    const int upgradeRequests = RequestsSince();
    ASSERT_GT(upgradeRequests, 4000);

    for (int removalAt = 1; removalAt <= upgradeRequests; ++removalAt) {
        SCOPED_TRACE(removalAt);
        AttachControllerRemovedAt(removalAt);
        firmwareWorkerRunning = true;
        StartFirmwareUpgrade();
        // The user-interface thread detaches as soon as it hears of the removal, while the worker runs on.
        while (WorkerRunning()) {
            if (removed && CurrentLink()) {
                DetachController();
            }
            std::this_thread::yield();
        }
        JoinWorker();
        if (CurrentLink()) {
            DetachController();
        }
        ASSERT_TRUE(removed);
        ASSERT_TRUE(firmwareWorkerRunning);
        const char* status = statusLine;
        ASSERT_NE(status, nullptr);
        ASSERT_TRUE(std::any_of(std::begin(reasons), std::end(reasons), [status](const char* reason) {
            return std::strcmp(status, reason) == 0;
        })) << status;
        ASSERT_TRUE(Logged(status));
        ASSERT_FALSE(controllerPresent);
    }
}

TEST_F(RemovalAtEachRequest, QuickWrite) {
    AttachControllerRemovedAt(0);
    ASSERT_TRUE(QuickWrite());
    const int writeRequests = RequestsSince();
    ASSERT_EQ(writeRequests, 1 + 97 + 1);

    for (int removalAt = 1; removalAt <= writeRequests; ++removalAt) {
        SCOPED_TRACE(removalAt);
        AttachControllerRemovedAt(removalAt);
        featureDataChanged = true;
        const bool written = QuickWrite();
        // Only the closing version request may go unanswered: the image was written by then.
        ASSERT_EQ(written, removalAt == writeRequests);
        ASSERT_FALSE(featureDataChanged);
        ASSERT_TRUE(removed);
        DetachController();
        ASSERT_FALSE(CurrentLink());
    }
}

} // namespace
