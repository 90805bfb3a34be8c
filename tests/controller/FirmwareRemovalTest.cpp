// The controller pulled out at each request of a firmware upgrade and of a quick write, one run per request:
// the operation fails on its own path, and the removal handled meanwhile leaves nothing dangling.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "AttachmentTestFixture.h"
#include "controller/ConfigWrite.h"
#include "controller/FirmwareUpgrade.h"
#include "device/Commands.h"

namespace {

class RemovalAtEachRequest : public SimulatedControllerTest {
protected:
    // Attaches a fresh controller whose next request numbered `removalAt` after attachment takes it off the
    // bus; the removal notice only raises a flag, as the system's notices wait for the frame loop.
    void AttachControllerRemovedAt(int removalAt) {
        StartOver();
        UseController(Running(0x0232));
        LoadValidConfig(0x0232);
        AttachController(nullptr);
        ASSERT_TRUE(controllerStatus.controllerPresent);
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

// The upgrade's requests are shared out over several test cases, so each stays short under the sanitizers.
constexpr int kUpgradeShares = 16;

class RemovalDuringUpgrade : public RemovalAtEachRequest, public testing::WithParamInterface<int> {
protected:
    // The controller back from its signature clear: attachment itself starts the upgrade.
    void AttachForUpgrade(int removalAt) {
        StartOver();
        UseController(Running(0x0232));
        removed = false;
        controller->SetDeviceListener({}, [this](const std::string&) {
            removed = true;
            removed.notify_all();
        });
        if (removalAt > 0) {
            controller->FailRequest(removalAt, sim::Fault::Removal);
        }
        workerReport.firmwareWorkerRunning = true;
        controllerStatus.autoUpgradeOnAttach = true;
        // As the shell does with the result.
        if (AttachController(nullptr, true).startUpgrade) {
            StartFirmwareUpgrade(workerReport);
        }
    }
};

TEST_P(RemovalDuringUpgrade, EachRequestOfItsShare) {
    static const char* const reasons[] = {
        "Write Radio state failed", "Erasing flash failed", "Reprogramming firmware failed",
        "CRC generation failed",    "CRC check failed",     "Writing signature failed",
        "Software reset failed"};
    AttachForUpgrade(0);
    JoinWorker();
    ASSERT_FALSE(workerReport.firmwareWorkerRunning);
    // The upgrade begins with the second radio state request; attachment sent the first.
    const auto requests = controller->Requests();
    const auto radioState = [](const sim::RequestRecord& record) {
        return record.code == device::kCodeWriteRadioState;
    };
    const auto upgradeStart = std::find_if(std::find_if(requests.begin(), requests.end(), radioState) + 1,
                                           requests.end(), radioState);
    ASSERT_NE(upgradeStart, requests.end());
    const int attachRequests = upgradeStart->number - 1;
    const int upgradeRequests = controller->RequestCount() - attachRequests;
    ASSERT_GT(upgradeRequests, 4000);

    const int share = GetParam();
    const int first = attachRequests + 1 + share * upgradeRequests / kUpgradeShares;
    const int last = attachRequests + (share + 1) * upgradeRequests / kUpgradeShares;
    for (int removalAt = first; removalAt <= last; ++removalAt) {
        SCOPED_TRACE(removalAt);
        AttachForUpgrade(removalAt);
        // The user-interface thread detaches once it hears of the removal, while the worker runs on.
        removed.wait(false);
        DetachController();
        JoinWorker();
        ASSERT_TRUE(workerReport.firmwareWorkerRunning);
        const char* status = workerReport.statusLine;
        ASSERT_NE(status, nullptr);
        ASSERT_TRUE(std::any_of(std::begin(reasons), std::end(reasons), [status](const char* reason) {
            return std::strcmp(status, reason) == 0;
        })) << status;
        ASSERT_TRUE(Logged(status));
        ASSERT_FALSE(controllerStatus.controllerPresent);
        ASSERT_FALSE(CurrentLink());
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, RemovalDuringUpgrade, testing::Range(0, kUpgradeShares));

TEST_F(RemovalAtEachRequest, QuickWrite) {
    AttachControllerRemovedAt(0);
    ASSERT_TRUE(QuickWrite());
    const int writeRequests = RequestsSince();
    // The erase, the image, the image read back, the closing version request.
    ASSERT_EQ(writeRequests, 1 + 97 + 97 + 1);

    for (int removalAt = 1; removalAt <= writeRequests; ++removalAt) {
        SCOPED_TRACE(removalAt);
        AttachControllerRemovedAt(removalAt);
        configState.featureDataChanged = true;
        const bool written = QuickWrite();
        // Only the closing version request may go unanswered: the image was written by then.
        ASSERT_EQ(written, removalAt == writeRequests);
        ASSERT_FALSE(configState.featureDataChanged);
        ASSERT_TRUE(removed);
        DetachController();
        ASSERT_FALSE(CurrentLink());
    }
}

} // namespace
