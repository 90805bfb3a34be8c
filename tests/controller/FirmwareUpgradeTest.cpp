// The firmware upgrade against the simulated controller, and the one-at-a-time worker thread it runs on.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "AttachmentTestFixture.h"
#include "controller/FirmwareImage.h"
#include "controller/FirmwareUpgrade.h"
#include "core/Crc32.h"
#include "device/Commands.h"

namespace {

// Drives the firmware upgrade and the signature clear against a simulated controller, then checks
// the worker thread they rely on. The fixture attaches a controller at version 0x0232 (562), which
// attachment marks as out of date, and drops the log, pauses and requests that attachment left
// behind. A test may then plant a fault by request code and occurrence, after which RunUpgrade
// starts the worker and joins it. Results are read after the join from workerReport, the log, the
// summed pauses, the recorded requests and the flash.
class FirmwareUpgrade : public SimulatedControllerTest {
protected:
    // An old controller whose reset boots 563 only over a body that sums like the carried one.
    void SetUp() override {
        SimulatedControllerTest::SetUp();
        const auto image = FirmwareImage();
        sim::ControllerSetup setup = Running(0x0232);
        // The sum skips the header, because the upgrade asks the controller for the sum of the
        // body before the header is written.
        setup.firmwareBodyCrc = core::Crc32(image.data() + kFirmwareHeaderSize, kFirmwareBodySize);
        UseController(setup);
        LoadValidConfig(0x0232);
        AttachController(nullptr);
        ASSERT_TRUE(controllerStatus.controllerPresent);
        ASSERT_TRUE(controllerStatus.firmwareOutOfDate);
        core::StartLogCapture();
        core::ResetClock();
        core::SetInstantPauses(true);
        controller->ClearRequestLog();
        firstUpgradeRequest = controller->RequestCount() + 1;
    }

    // What the state machine does when the player accepts the upgrade of an unsigned controller.
    void RunUpgrade() {
        // The caller raises this flag before the worker starts. A successful upgrade lowers it; a
        // failed one leaves it raised even after the thread has ended.
        workerReport.firmwareWorkerRunning = true;
        StartFirmwareUpgrade(workerReport);
        JoinWorker();
    }

    int firstUpgradeRequest = 0;
};

TEST_F(FirmwareUpgrade, WholeUpgradeBootsTheCarriedFirmware) {
    RunUpgrade();
    EXPECT_FALSE(workerReport.firmwareWorkerRunning);
    EXPECT_FALSE(workerReport.firmwareFailed);
    EXPECT_EQ(workerReport.progressPercent, 100);
    EXPECT_STREQ(workerReport.statusLine, "");
    EXPECT_STREQ(workerReport.titleLine, "Please Wait");
    EXPECT_TRUE(Logged("ReprogramFirmwareComplete - Reset"));
    EXPECT_TRUE(Logged("Reset complete"));
    // 750 before the first request, 1000 for the sum, 3000 after the reset, 1000 at the end.
    EXPECT_EQ(core::RequestedPauseMilliseconds(), 5750);

    const auto image = FirmwareImage();
    ASSERT_EQ(image.size(), kFirmwareImageSize);
    EXPECT_EQ(controller->Flash(kFirmwareFlashOffset, kFirmwareImageSize),
              std::vector<std::uint8_t>(image.begin(), image.end()));
    EXPECT_EQ(RequestsWithCode(device::kCodeEraseFlash), 32);
    // The body of 65520 bytes goes out 16 bytes at a time, which makes 4095 writes; the one extra
    // write is the 16-byte header.
    EXPECT_EQ(RequestsWithCode(device::kCodeWriteFlash), 4095 + 1);
    const auto requests = controller->Requests();
    const auto crcRequest = std::find_if(requests.begin(), requests.end(), [](const auto& record) {
        return record.code == device::kCodeGetFlashCrc;
    });
    ASSERT_NE(crcRequest, requests.end());
    // The summed range starts 16 bytes into the image, at 0x220000 + 0x10, and its length is 65536
    // - 16 = 65520.
    EXPECT_EQ(crcRequest->offset, 0x220010u);
    EXPECT_EQ(core::ReadLe32(crcRequest->payload.data(), 12), 65520u);
    // The header is the last write, after the sum.
    EXPECT_EQ(requests[requests.size() - 2].code, device::kCodeWriteFlash);
    EXPECT_EQ(requests[requests.size() - 2].offset, kFirmwareFlashOffset);
    EXPECT_EQ(requests.back().code, device::kCodeResetController);

    // The simulator holds the reset until CompleteReset is called, so the new version can be seen
    // only after that call.
    ASSERT_TRUE(controller->ResetPending());
    controller->CompleteReset();
    EXPECT_EQ(controller->FirmwareVersion(), 563);
}

TEST_F(FirmwareUpgrade, EachFailingStepGivesItsReason) {
    struct Case {
        std::uint8_t code;
        sim::Fault fault;
        // Counts requests of this code alone. Write 2000 therefore falls inside the body, and
        // write 4096 is the header that follows the 4095 body writes.
        int occurrence;
        const char* reason;
        // True when the run gets as far as the sum request, which adds the 1000 ms pause before it
        // to the expected total.
        bool sumRequested;
    };
    const Case cases[] = {
        {device::kCodeWriteRadioState, sim::Fault::WrongCode, 1, "Write Radio state failed", false},
        {device::kCodeEraseFlash, sim::Fault::EraseFailure, 7, "Erasing flash failed", false},
        {device::kCodeWriteFlash, sim::Fault::WrongMagic, 2000, "Reprogramming firmware failed", false},
        {device::kCodeGetFlashCrc, sim::Fault::NoReply, 1, "CRC generation failed", true},
        {device::kCodeGetFlashCrc, sim::Fault::CrcMismatch, 1, "CRC check failed", true},
        {device::kCodeWriteFlash, sim::Fault::WrongCode, 4096, "Writing signature failed", true},
        {device::kCodeResetController, sim::Fault::NoReply, 1, "Software reset failed", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.reason);
        core::StartLogCapture();
        core::ResetClock();
        core::SetInstantPauses(true);
        // Cleared so that the reason compared below can only come from this run and not from the
        // case before it.
        workerReport.statusLine = nullptr;
        workerReport.firmwareFailed = false;
        // Puts erased bytes over the header, so a header left by an earlier case cannot be
        // mistaken for one written by this run.
        controller->LoadFlash(kFirmwareFlashOffset, std::vector<std::uint8_t>(16, 0xFF).data(), 16);
        controller->FailNextRequest(test.code, test.fault, test.occurrence);
        RunUpgrade();
        EXPECT_STREQ(workerReport.statusLine, test.reason);
        EXPECT_TRUE(Logged(test.reason));
        // The thread has already been joined here, so the flag does not mean a live thread after a
        // failure.
        EXPECT_TRUE(workerReport.firmwareWorkerRunning);
        EXPECT_TRUE(workerReport.firmwareFailed);
        EXPECT_FALSE(Logged("Reset complete"));
        EXPECT_LT(workerReport.progressPercent, 100);
        // A failure adds 15000 ms. A radio state failure gives 750 + 15000 = 15750, and a failed
        // sum gives 750 + 1000 + 15000 = 16750.
        EXPECT_EQ(core::RequestedPauseMilliseconds(), 750 + (test.sumRequested ? 1000 : 0) + 15000);
        // Until the body is verified, the area stays unsigned.
        if (std::string(test.reason) != "Writing signature failed" &&
            std::string(test.reason) != "Software reset failed") {
            EXPECT_EQ(controller->Flash(kFirmwareFlashOffset, 9), std::vector<std::uint8_t>(9, 0xFF));
        }
        controller->ClearFaults();
    }
}

TEST_F(FirmwareUpgrade, BodyPercentageNeverReachesAHundred) {
    // A failed header write leaves the body's own last percentage on show.
    controller->FailNextRequest(device::kCodeWriteFlash, sim::Fault::WrongCode, 4096);
    RunUpgrade();
    // All 4095 body writes have succeeded by now, yet the percentage stops at 99; 100 is left for
    // an upgrade that has finished.
    EXPECT_EQ(workerReport.progressPercent, 99);
}

TEST_F(FirmwareUpgrade, SignatureClearOverwritesTheHeaderWithoutErasing) {
    const auto image = FirmwareImage();
    controller->LoadFlash(kFirmwareFlashOffset, image.data(), image.size());
    // A leftover percentage, so that the 0 expected below proves the call resets it.
    workerReport.progressPercent = 40;
    EXPECT_TRUE(ClearSignatureAndReset(workerReport));
    // Programming flash can turn one bits into zeros without an erase, so zeros can go over
    // whatever header is there.
    EXPECT_EQ(controller->Flash(kFirmwareFlashOffset, 16), std::vector<std::uint8_t>(16, 0));
    EXPECT_EQ(controller->Flash(kFirmwareBodyFlashOffset, 16),
              std::vector<std::uint8_t>(image.begin() + 16, image.begin() + 32));
    EXPECT_EQ(RequestsWithCode(device::kCodeEraseFlash), 0);
    EXPECT_EQ(RequestsWithCode(device::kCodeWriteFlash), 1);
    EXPECT_TRUE(controller->ResetPending());
    EXPECT_EQ(workerReport.progressPercent, 0);
    EXPECT_STREQ(workerReport.statusLine, "");
    EXPECT_EQ(core::RequestedPauseMilliseconds(), 3000);
}

TEST_F(FirmwareUpgrade, SignatureClearFailures) {
    struct Case {
        std::uint8_t code;
        const char* status;
    };
    // The first two steps share one message, so the status line alone does not tell a radio state
    // failure from a failed header write.
    for (const Case& test : {Case{device::kCodeWriteRadioState, "ID clear - flash write error"},
                             Case{device::kCodeWriteFlash, "ID clear - flash write error"},
                             Case{device::kCodeResetController, "Unable to reset device"}}) {
        SCOPED_TRACE(test.status);
        controller->FailNextRequest(test.code, sim::Fault::WrongCode);
        EXPECT_FALSE(ClearSignatureAndReset(workerReport));
        EXPECT_STREQ(workerReport.statusLine, test.status);
        controller->ClearFaults();
    }
    // With no link the call fails at its first step and gives the same message as a refused write.
    DetachController();
    workerReport.statusLine = nullptr;
    EXPECT_FALSE(ClearSignatureAndReset(workerReport));
    EXPECT_STREQ(workerReport.statusLine, "ID clear - flash write error");
}

} // namespace

namespace {

// The second worker is started while the first is held in a loop. StartWorker has to return
// without waiting for the first body, because the release comes later on this same thread; waiting
// there would hang the test.
TEST(WorkerThread, BodiesNeverOverlap) {
    std::atomic<bool> firstRunning{true};
    std::atomic<bool> releaseFirst{false};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> secondRan{false};
    StartWorker([&] {
        while (!releaseFirst) {
            std::this_thread::yield();
        }
        firstRunning = false;
    });
    StartWorker([&] {
        // Reads true if this body begins before the first has finished, which is the overlap being
        // looked for.
        overlapped = firstRunning.load();
        secondRan = true;
    });
    EXPECT_TRUE(WorkerRunning());
    // Gives a wrongly early second body up to 1000 chances to run before the first is released.
    // With correct queueing the loop runs to its end.
    for (int i = 0; i < 1000 && !secondRan; ++i) {
        std::this_thread::yield();
    }
    releaseFirst = true;
    // The join has to cover both bodies: the second must have run by the next line, and both
    // capture locals of this test by reference.
    JoinWorker();
    EXPECT_TRUE(secondRan);
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(WorkerRunning());
}

} // namespace
