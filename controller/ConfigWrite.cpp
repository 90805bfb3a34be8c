// The quick write: the configuration image alone, on the user-interface thread.
#include "controller/ConfigWrite.h"

#include "controller/Attachment.h"
#include "controller/ConfigImage.h"
#include "controller/WorkerThread.h"
#include "core/Clock.h"
#include "core/StateReset.h"
#include "device/Commands.h"

// Writes the sealed configuration image on the worker and confirms it by reading it back.
// StartQuickWrite seals the shared image and hands a copy to the worker's task, which erases the
// page, writes and compares. TakeQuickWrite polls for the result and QuickWrite waits for it; both
// pass it through ClearFlagsOnceWritten.
bool WriteConfigBlock(device::ControllerLink& link, const ConfigImage& sealedImage) {
    return device::EraseFlash(link, kConfigFlashOffset, device::kFlashPageSize) &&
           device::WriteFlash(link, kConfigFlashOffset, sealedImage.data(), kConfigSize,
                              device::Progress::Silent);
}

FlashArea ConfigBlockArea(const ConfigImage& sealedImage) {
    FlashArea area = WrittenArea(kConfigFlashOffset, sealedImage.data(), kConfigSize, device::kFlashPageSize);
    area.readInFull = true;
    return area;
}

namespace {

WorkerResult<bool> pendingQuickWrite(WorkerQueue::AfterEarlierBodies);

// The change flags go whether the write succeeded or not.
std::optional<bool> ClearFlagsOnceWritten(std::optional<bool> written) {
    // Tests whether a result exists, not its value: an empty optional leaves the flags set.
    if (written) {
        configState.featureDataChanged = false;
        for (auto& changed : configState.slotDataChanged) {
            changed = false;
        }
    }
    return written;
}

const core::StateReset resetQuickWrite(core::ResetStage::State, [] { pendingQuickWrite.Drop(); });

} // namespace

void StartQuickWrite() {
    const auto link = LinkForWorker();
    if (link) {
        // Has to happen before the capture below copies the image, or the copy would carry an old
        // checksum.
        SealConfig(configState.controllerConfig);
    }
    // The task owns its copy, so edits made in memory meanwhile affect neither the write nor the
    // comparison.
    pendingQuickWrite.Start([link, image = configState.controllerConfig] {
        if (!link || !WriteConfigBlock(*link, image) ||
            !VerifyFlash(*link, {ConfigBlockArea(image)}).Matches()) {
            return false;
        }
        int ignoredVersion = 0;
        device::GetFirmwareVersion(*link, ignoredVersion);
        core::PauseFor(kDataTakeInPauseMilliseconds);
        return true;
    });
}

bool QuickWritePending() {
    return pendingQuickWrite.Pending();
}

std::optional<bool> TakeQuickWrite() {
    return ClearFlagsOnceWritten(pendingQuickWrite.Take());
}

bool QuickWrite() {
    StartQuickWrite();
    return ClearFlagsOnceWritten(pendingQuickWrite.Finish()).value_or(false);
}
