// The full update's steps, their order, their progress and how each failure ends.
#include "controller/FullUpdate.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

#include "controller/Attachment.h"
#include "controller/ComboBlock.h"
#include "controller/ComboSelection.h"
#include "controller/ConfigImage.h"
#include "controller/ConfigWrite.h"
#include "controller/CustomPicture.h"
#include "controller/ScreenPictures.h"
#include "controller/WorkerThread.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/SharedState.h"
#include "core/StateReset.h"
#include "device/Commands.h"

namespace {

constexpr int kComboSequencesFeature = 0;
constexpr int kCustomImageFeature = 8;
constexpr int kBytesPerBlock = 16; // one WriteFlash request
constexpr std::uint8_t kErasedByte = 0xFF;

constexpr const char* kSlotStatusLines[kSlotCount] = {"Uploading Feature 1", "Uploading Feature 2",
                                                      "Uploading Feature 3", "Uploading Feature 4"};

// Set by UploadSlot for the parts that follow the slot pictures; worker thread only.
bool comboPending = false;
bool customPending = false;
// The selection could not be completed (no combo library): the combo areas are left as the controller has
// them. Set before the upload starts; worker thread only.
bool comboDataKept = false;

std::atomic<StatusLineListener> statusLineListener{nullptr};

void SetStatus(const char* line) {
    workerReport.statusLine = line;
    if (const StatusLineListener listener = statusLineListener) {
        listener(line);
    }
}

int SlotFeature(int slot) {
    return SlotFeatureCode(slot) - kFeatureCodeBase;
}

bool AnyChangedSlotHolds(int feature) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (configState.slotDataChanged[slot] && SlotFeature(slot) == feature) {
            return true;
        }
    }
    return false;
}

// The combo block and the name pictures both follow the selection, so entry k of the directory and name
// block k always describe the same combo.
int ComboCount() {
    return std::clamp(comboSelection.selectedCount, 0, kMaxSequences);
}

void ClearChangeFlags() {
    configState.featureDataChanged = false;
    for (auto& changed : configState.slotDataChanged) {
        changed = false;
    }
}

bool UploadComboNames(device::ControllerLink& link, bool ok) {
    std::unique_ptr<std::uint8_t[]> names(new (std::nothrow) std::uint8_t[kComboNameBlockBytes]);
    if (!names) {
        return false;
    }
    // The block's last bytes carry no picture; erased-flash bytes leave them as the erase left them.
    std::fill(names.get() + 2 * kComboNamePictureBytes, names.get() + kComboNameBlockBytes, kErasedByte);
    for (int combo = 0; combo < ComboCount(); ++combo) {
        SetStatus(comboSelection.selectedNames[combo]);
        BuildComboNamePicture(comboSelection.selectedGameNames[combo], comboSelection.selectedNames[combo],
                              ComboNameStyle::Normal, names.get());
        BuildComboNamePicture(comboSelection.selectedGameNames[combo], comboSelection.selectedNames[combo],
                              ComboNameStyle::Highlighted, names.get() + kComboNamePictureBytes);
        const std::uint32_t offset = ComboNamesFlashOffset(combo);
        if (ok && device::EraseFlash(link, offset, kComboNameBlockBytes) &&
            !device::WriteFlash(link, offset, names.get(), kComboNameBlockBytes, device::Progress::Report)) {
            ok = false;
        }
    }
    return ok;
}

} // namespace

void StartFullUpdate() {
    workerReport.titleLine = kFullUpdateTitle;
    workerReport.writeFailed = false;
    workerReport.writerBusy = true;
    StartWorker([link = LinkForWorker()] { FullUpdateWorker(link); });
}

int UploadSize() {
    int total = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!configState.slotDataChanged[slot]) {
            continue;
        }
        const int feature = SlotFeature(slot);
        total += SlotBlockLength(feature);
        if (feature == kCustomImageFeature) {
            total += static_cast<int>(kCustomPictureBytes);
        }
        if (feature == kComboSequencesFeature && !comboDataKept) {
            total +=
                static_cast<int>(kComboBlockSize) + static_cast<int>(kComboNameBlockBytes) * ComboCount();
        }
    }
    return total;
}

bool UploadSlot(device::ControllerLink& link, int slot, std::uint32_t flashOffset) {
    const int feature = SlotFeature(slot);
    if (feature == kCustomImageFeature) {
        customPending = true;
    }
    if (feature == kComboSequencesFeature) {
        comboPending = true;
    }
    // Out of memory fails the update with its message rather than ending the worker thread.
    std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[kSlotBlockBytes]);
    if (!block) {
        return false;
    }
    const int length = BuildSlotPictures(feature, SlotIconColour(slot), block.get());
    if (!device::EraseFlash(link, flashOffset, kSlotBlockBytes)) {
        return false;
    }
    return device::WriteFlash(link, flashOffset, block.get(), static_cast<std::uint32_t>(length),
                              device::Progress::Report);
}

bool UploadFeatureData(device::ControllerLink& link) {
    comboPending = false;
    customPending = false;
    bool ok = true;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!configState.slotDataChanged[slot]) {
            continue;
        }
        SetStatus(kSlotStatusLines[slot]);
        if (ok) {
            ok = UploadSlot(link, slot, SlotPicturesFlashOffset(slot));
        }
    }
    if (!ok) {
        return false;
    }
    // A failed erase of the combo areas or the custom picture area skips that write: the controller keeps
    // what it had there, and everything else still goes out.
    if (comboPending && !comboDataKept) {
        SetStatus("Uploading Combo Sequence Data");
        buildComboBlock(comboSelection);
        if (device::EraseFlash(link, kComboFlashOffset, kComboBlockSize) &&
            !device::WriteFlash(link, kComboFlashOffset, comboSelection.comboBlock.data(), kComboBlockSize,
                                device::Progress::Report)) {
            ok = false;
        }
        SetStatus("Uploading Combo Sequence Images");
        ok = UploadComboNames(link, ok);
    }
    if (ok && customPending) {
        SetStatus("Uploading Custom Image");
        if (device::EraseFlash(link, kCustomPictureFlashOffset, kCustomPictureBytes) &&
            !device::WriteFlash(link, kCustomPictureFlashOffset, pictureState.customPictureBuffer.data(),
                                kCustomPictureBytes, device::Progress::Report)) {
            return false;
        }
    }
    return ok;
}

void FullUpdateWorker(const std::shared_ptr<device::ControllerLink>& link) {
    workerReport.progressPercent = 0;
    SetStatus("Initialising Controller Update");
    comboDataKept = AnyChangedSlotHolds(kComboSequencesFeature) && !ResolveSelectedCombos(comboSelection);
    if (comboDataKept) {
        core::LogLine("Combo sequences kept: the selection holds combos the tool cannot look up");
    }
    const int total = UploadSize();
    bool ok = link != nullptr;
    if (ok) {
        if (total != 0) {
            link->blockProgress = true;
            link->blocksDone = 0;
            link->percent = 0;
            link->blocksTotal = total / kBytesPerBlock;
            workerReport.progressPercent = 0;
        } else {
            link->blockProgress = false;
        }
        ok = WriteConfigBlock(*link);
    }
    if (ok) {
        SetStatus("Writing Feature Data");
        ok = UploadFeatureData(*link);
    }
    if (ok) {
        SetStatus("Complete");
        workerReport.progressPercent = 100;
        core::PauseFor(500);
        // The controller takes the new data in once it has answered another request.
        int ignoredVersion = 0;
        device::GetFirmwareVersion(*link, ignoredVersion);
    } else {
        workerReport.writeFailed = true;
    }
    ClearChangeFlags();
    // Last: the state machine leaves the waiting state as soon as it sees this.
    workerReport.writerBusy = false;
}

void SetStatusLineListener(StatusLineListener listener) {
    statusLineListener = listener;
}

void ResetFullUpdateState() {
    comboPending = false;
    customPending = false;
    comboDataKept = false;
    statusLineListener = nullptr;
}

namespace {
const core::StateReset resetFullUpdate(core::ResetStage::State, ResetFullUpdateState);
} // namespace
