// The firmware upgrade: the signature clear on the user-interface thread and the worker that reprograms.
#include "controller/FirmwareUpgrade.h"

#include <new>
#include <vector>

#include "controller/Attachment.h"
#include "controller/FirmwareImage.h"
#include "controller/WorkerThread.h"
#include "core/Clock.h"
#include "core/Crc32.h"
#include "core/Log.h"
#include "core/StateReset.h"
#include "core/WorkerReport.h"
#include "device/Commands.h"

namespace {

// Two jobs on the controller's firmware area, both run on the worker thread with a WorkerReport
// carrying progress and outcome back. The signature clear blanks the header and resets the
// controller; its result waits in one shared pending object, which a caller either polls and takes
// or waits on. The upgrade pads a copy of the carried image, erases the area, writes the body,
// compares check sums, writes the header and resets, and the first step that fails ends it with
// its reason.
constexpr int kStartPauseMilliseconds = 750;
constexpr int kFailurePauseMilliseconds = 15000;
constexpr int kSuccessPauseMilliseconds = 1000;

WorkerResult<bool> pendingSignatureClear(WorkerQueue::AfterEarlierBodies);
// A state reset drops the pending clear, so its result is not handed to whoever polls afterwards.
const core::StateReset resetSignatureClear(core::ResetStage::State, [] { pendingSignatureClear.Drop(); });

// Steps 5 to 11 of an upgrade; the reason of the first that fails, or nullptr when all succeed.
const char* Reprogram(device::ControllerLink& link, const std::vector<std::uint8_t>& buffer,
                      std::uint32_t bodyLength, WorkerReport& report) {
    if (!device::WriteRadioState(link)) {
        return "Write Radio state failed";
    }
    report.statusLine = "Erasing Flash";
    // Erases 0x20000 bytes, twice the 65536-byte image, and the old header with them: from here
    // until the header is written again the area carries no signature.
    if (!device::EraseFlash(link, kFirmwareFlashOffset, kFirmwareAreaSize)) {
        return "Erasing flash failed";
    }
    report.statusLine = "Reprogramming firmware...";
    const std::uint8_t* body = buffer.data() + kFirmwareHeaderSize;
    if (!device::WriteFlash(link, kFirmwareBodyFlashOffset, body, bodyLength, device::Progress::Report)) {
        return "Reprogramming firmware failed";
    }
    report.statusLine = "Checking data...";
    std::uint32_t controllerCrc = 0;
    if (!device::GetFlashCrc(link, bodyLength, controllerCrc)) {
        return "CRC generation failed";
    }
    // The header goes last and only over a verified body: a signed area always holds a whole image.
    if (core::Crc32(body, bodyLength) != controllerCrc) {
        return "CRC check failed";
    }
    if (!device::WriteFlash(link, kFirmwareFlashOffset, buffer.data(), kFirmwareHeaderSize,
                            device::Progress::Silent)) {
        return "Writing signature failed";
    }
    core::LogLine("ReprogramFirmwareComplete - Reset");
    if (!device::ResetController(link, device::ResetWait::ThreeSeconds)) {
        return "Software reset failed";
    }
    return nullptr;
}

} // namespace

void StartSignatureClear(WorkerReport& report) {
    // The link is looked up here, on the calling thread, and the capture keeps it alive for the
    // worker; the report is held by reference only.
    pendingSignatureClear.Start([link = LinkForWorker(), &report] {
        static constexpr std::uint8_t zeros[kFirmwareHeaderSize] = {};
        // The zeros go over the 16 header bytes with no erase before them, and the body is not
        // written. A missing link takes the same exit as a failed write.
        if (!link || !device::WriteRadioState(*link) ||
            !device::WriteFlash(*link, kFirmwareFlashOffset, zeros, sizeof zeros, device::Progress::Silent)) {
            report.statusLine = "ID clear - flash write error";
            return false;
        }
        if (!device::ResetController(*link, device::ResetWait::ThreeSeconds)) {
            report.statusLine = "Unable to reset device";
            return false;
        }
        report.progressPercent = 0;
        report.statusLine = "";
        return true;
    });
}

bool SignatureClearPending() {
    return pendingSignatureClear.Pending();
}

std::optional<bool> TakeSignatureClear() {
    return pendingSignatureClear.Take();
}

bool ClearSignatureAndReset(WorkerReport& report) {
    StartSignatureClear(report);
    return pendingSignatureClear.Finish().value_or(false);
}

void StartFirmwareUpgrade(WorkerReport& report) {
    report.titleLine = "Updating Controller Firmware";
    StartWorker([link = LinkForWorker(), &report] { FirmwareWorker(link, report); });
}

void FirmwareWorker(std::shared_ptr<device::ControllerLink> link, WorkerReport& report) {
    report.progressPercent = 0;
    report.statusLine = "Initialising Firmware Upgrade";
    core::PauseFor(kStartPauseMilliseconds);
    int endPause = kFailurePauseMilliseconds;

    // Stands when there is no link: the upgrade then ends as if its first step had failed.
    const char* reason = "Write Radio state failed";
    if (link) {
        // The body's burst shows its own percentage.
        link->blockProgress = false;
        link->progressPercent = &report.progressPercent;
        // Running out of memory ends in the upgrade's failure, never in the end of the program.
        try {
            // The image rounded up to whole 4-byte words, zero-filled; the body is that less its header.
            const data::Bytes image = FirmwareImage();
            std::vector<std::uint8_t> buffer(image.begin(), image.end());
            // Rounding up adds 3 bytes at most, so 4 more zeros keep the body inside the buffer.
            // For 65536 bytes, (65536 + 3) / 4 * 4 is 65536 again and the body is 65520.
            buffer.resize(image.size() + 4, 0);
            const auto bodyLength =
                static_cast<std::uint32_t>((image.size() + 3) / 4 * 4 - kFirmwareHeaderSize);
            reason = Reprogram(*link, buffer, bodyLength, report);
        } catch (const std::bad_alloc&) {
            core::LogLine("Firmware upgrade - out of memory");
            reason = "Reprogramming firmware failed";
        }
        // The link may outlive this run and must not keep a pointer into the report; the
        // out-of-memory path comes through here too.
        link->progressPercent = nullptr;
    }
    if (reason == nullptr) {
        core::LogLine("Reset complete");
        endPause = kSuccessPauseMilliseconds;
        report.progressPercent = 100;
        report.statusLine = "";
        report.titleLine = "Please Wait";
        // Cleared before the closing pause, so a watcher can move on while this thread still
        // waits.
        report.firmwareWorkerRunning = false;
    } else {
        report.statusLine = reason;
        core::LogLine("%s", reason);
        report.firmwareFailed = true;
    }
    core::PauseFor(endPause);
}
