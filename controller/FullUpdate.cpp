// The full update's steps, their order, their progress and how each failure ends.
#include "controller/FullUpdate.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <vector>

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

// Sends a configuration to the controller and reads it back. StartFullUpdate freezes the shared
// configuration, selection and picture into a snapshot on the calling thread and clears the change
// flags; the worker then works from that snapshot. It writes the configuration block, the changed
// slots' pictures, and the combo and custom picture areas those slots call for. Successful writes
// are entered in one list, which the verification walks at the end. A failed write or check ends
// as writeFailed, published before writerBusy drops.
constexpr int kBytesPerBlock = 16; // one WriteFlash request
constexpr std::uint8_t kErasedByte = 0xFF;

constexpr const char* kSlotStatusLines[kSlotCount] = {"Uploading Feature 1", "Uploading Feature 2",
                                                      "Uploading Feature 3", "Uploading Feature 4"};

std::atomic<StatusLineListener> statusLineListener{nullptr};

void SetStatus(WorkerReport& report, const char* line) {
    report.statusLine = line;
    // One load serves both the test and the call, so a listener removed in between cannot turn
    // into a call through nullptr.
    if (const StatusLineListener listener = statusLineListener) {
        listener(line);
    }
}

int SlotFeature(const ConfigImage& image, int slot) {
    return SlotFeatureCode(image, slot) - kFirstFeatureCode;
}

// The combo data and the custom picture are shared by the slots, so one yes is enough to send them
// once, however many changed slots hold the feature. An unchanged slot that holds it does not
// count.
bool AnyChangedSlotHolds(const FullUpdateSnapshot& snapshot, int feature) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (snapshot.slotChanged[slot] && SlotFeature(snapshot.image, slot) == feature) {
            return true;
        }
    }
    return false;
}

// The combo block and the name pictures both follow the selection, so entry k of the directory and name
// block k always describe the same combo.
int ComboCount(const FullUpdateSnapshot& snapshot) {
    // The clamp bounds the index into the name arrays and the flash blocks; a negative count
    // becomes 0 and sends no names.
    return std::clamp(snapshot.selection.selectedCount, 0, kMaxSequences);
}

// Takes the outcome so far and hands it back, changed only by a failed write. After a failure the
// loop still runs through the status lines but touches no more flash; a failed erase skips just
// that combo's block.
bool UploadComboNames(device::ControllerLink& link, const FullUpdateSnapshot& snapshot, WorkerReport& report,
                      bool ok, FlashAreas& written) {
    const ComboSelection& selection = snapshot.selection;
    for (int combo = 0; combo < ComboCount(snapshot); ++combo) {
        SetStatus(report, selection.selectedNames[combo]);
        const std::vector<std::uint8_t> names = ComboNameBytes(selection, combo);
        const std::uint32_t offset = ComboNamesFlashOffset(combo);
        if (ok && device::EraseFlash(link, offset, kComboNameBlockBytes)) {
            if (device::WriteFlash(link, offset, names.data(), kComboNameBlockBytes,
                                   device::Progress::Report)) {
                written.push_back(
                    WrittenArea(offset, names.data(), kComboNameBlockBytes, kComboNameBlockBytes));
            } else {
                ok = false;
            }
        }
    }
    return ok;
}

bool WriteEverything(const std::shared_ptr<device::ControllerLink>& link, const FullUpdateSnapshot& snapshot,
                     WorkerReport& report) {
    const int total = UploadSize(snapshot);
    if (!link) {
        return false;
    }
    link->progressPercent = &report.progressPercent;
    if (total != 0) {
        link->blockProgress = true;
        link->blocksDone = 0;
        link->percent = 0;
        // One name block of 0x5000 bytes, for instance, adds 20480 / 16 = 1280 requests to the
        // total.
        link->blocksTotal = total / kBytesPerBlock;
        report.progressPercent = 0;
    } else {
        link->blockProgress = false;
    }
    // Goes first: if it fails, no picture or combo area has been erased yet.
    if (!WriteConfigBlock(*link, snapshot.image)) {
        return false;
    }
    FlashAreas written{ConfigBlockArea(snapshot.image)};
    SetStatus(report, "Writing Feature Data");
    if (!UploadFeatureData(*link, snapshot, report, written)) {
        return false;
    }
    SetStatus(report, kVerifyingStatusLine);
    // A range that differs and a controller that does not answer both fail the update. Areas
    // skipped after a failed erase are not in the list, so they are not compared.
    if (!VerifyFlash(*link, written).Matches()) {
        return false;
    }
    SetStatus(report, "Complete");
    report.progressPercent = 100;
    core::PauseFor(kDataTakeInPauseMilliseconds);
    // The controller takes the new data in once it has answered another request.
    int ignoredVersion = 0;
    // The answer, or the lack of one, is ignored: the data has been verified by now, so the update
    // still succeeds.
    device::GetFirmwareVersion(*link, ignoredVersion);
    return true;
}

} // namespace

std::shared_ptr<const FullUpdateSnapshot> TakeFullUpdateSnapshot() {
    auto snapshot = std::make_shared<FullUpdateSnapshot>();
    // Sealing comes before the copy, so the image in memory and the snapshot carry the same seal.
    SealConfig(configState.controllerConfig);
    snapshot->image = configState.controllerConfig;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        snapshot->slotChanged[slot] = configState.slotDataChanged[slot];
    }
    if (AnyChangedSlotHolds(*snapshot, FEATURE_COMBO_SEQUENCES)) {
        snapshot->comboDataKept = !ResolveSelectedCombos(comboSelection);
        if (snapshot->comboDataKept) {
            core::LogLine("Combo sequences kept: the selection holds combos the tool cannot look up");
        } else {
            buildComboBlock(comboSelection);
        }
    }
    // Copied only after the lookup and the block build, which work on the shared selection; an
    // earlier copy would miss their results.
    snapshot->selection = comboSelection;
    snapshot->customPicture = pictureState.customPictureBuffer;
    // What the flags marked is on its way; a change made from now on is a change of its own.
    configState.featureDataChanged = false;
    for (auto& changed : configState.slotDataChanged) {
        changed = false;
    }
    return snapshot;
}

void StartFullUpdate(WorkerReport& report) {
    report.titleLine = kFullUpdateTitle;
    report.writeFailed = false;
    // Set before the worker starts: set afterwards, it could overwrite the false of a worker that
    // had already finished, and the writer would look busy for good.
    report.writerBusy = true;
    // The capture takes the snapshot on this thread, and its shared pointer keeps the snapshot
    // alive as long as the worker needs it.
    StartWorker([link = LinkForWorker(), snapshot = TakeFullUpdateSnapshot(), &report] {
        FullUpdateWorker(link, *snapshot, report);
    });
}

// The configuration block is not counted. With three combos, a changed combo slot adds its
// pictures, kComboBlockSize and 3 * 20480 = 61440 bytes of names; when the combo data is kept, it
// adds its pictures alone.
int UploadSize(const FullUpdateSnapshot& snapshot) {
    int total = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!snapshot.slotChanged[slot]) {
            continue;
        }
        const int feature = SlotFeature(snapshot.image, slot);
        total += SlotBlockLength(feature);
        if (feature == FEATURE_CUSTOM_IMAGE) {
            total += static_cast<int>(kCustomPictureBytes);
        }
        if (feature == FEATURE_COMBO_SEQUENCES && !snapshot.comboDataKept) {
            total += static_cast<int>(kComboBlockSize) +
                     static_cast<int>(kComboNameBlockBytes) * ComboCount(snapshot);
        }
    }
    return total;
}

std::vector<std::uint8_t> SlotPicturesBytes(const ConfigImage& image, int slot) {
    std::vector<std::uint8_t> block(kSlotBlockBytes);
    // The builder gets a full-size block and returns the length it used; the cut below makes
    // size() the number of bytes to send.
    const int length = BuildSlotPictures(SlotFeature(image, slot), SlotIconColour(image, slot), block.data());
    block.resize(static_cast<std::size_t>(length));
    return block;
}

std::vector<std::uint8_t> ComboNameBytes(const ComboSelection& selection, int combo) {
    // The block's last bytes carry no picture; erased-flash bytes leave them as the erase left them.
    std::vector<std::uint8_t> names(kComboNameBlockBytes, kErasedByte);
    BuildComboNamePicture(selection.selectedGameNames[combo], selection.selectedNames[combo],
                          ComboNameStyle::Normal, names.data());
    BuildComboNamePicture(selection.selectedGameNames[combo], selection.selectedNames[combo],
                          ComboNameStyle::Highlighted, names.data() + kComboNamePictureBytes);
    return names;
}

bool UploadSlot(device::ControllerLink& link, const FullUpdateSnapshot& snapshot, int slot,
                std::uint32_t flashOffset, FlashAreas& written) {
    const std::vector<std::uint8_t> block = SlotPicturesBytes(snapshot.image, slot);
    // Erases the full block even when the pictures are shorter, so nothing of a longer earlier set
    // stays behind them. Unlike in the shared areas, a failed erase here fails the update.
    if (!device::EraseFlash(link, flashOffset, kSlotBlockBytes)) {
        return false;
    }
    if (!device::WriteFlash(link, flashOffset, block.data(), static_cast<std::uint32_t>(block.size()),
                            device::Progress::Report)) {
        return false;
    }
    written.push_back(
        WrittenArea(flashOffset, block.data(), static_cast<std::uint32_t>(block.size()), kSlotBlockBytes));
    return true;
}

bool UploadFeatureData(device::ControllerLink& link, const FullUpdateSnapshot& snapshot, WorkerReport& report,
                       FlashAreas& written) {
    bool ok = true;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!snapshot.slotChanged[slot]) {
            continue;
        }
        SetStatus(report, kSlotStatusLines[slot]);
        // Once one slot has failed, the later ones only show their status lines, and the shared
        // areas below are not reached.
        if (ok) {
            ok = UploadSlot(link, snapshot, slot, SlotPicturesFlashOffset(slot), written);
        }
    }
    if (!ok) {
        return false;
    }
    // A failed erase of the combo areas or the custom picture area skips that write: the controller keeps
    // what it had there, and everything else still goes out.
    if (AnyChangedSlotHolds(snapshot, FEATURE_COMBO_SEQUENCES) && !snapshot.comboDataKept) {
        SetStatus(report, "Uploading Combo Sequence Data");
        const auto& block = snapshot.selection.comboBlock;
        if (device::EraseFlash(link, kComboFlashOffset, kComboBlockSize)) {
            if (device::WriteFlash(link, kComboFlashOffset, block.data(), kComboBlockSize,
                                   device::Progress::Report)) {
                written.push_back(
                    WrittenArea(kComboFlashOffset, block.data(), kComboBlockSize, kComboBlockSize));
            } else {
                ok = false;
            }
        }
        SetStatus(report, "Uploading Combo Sequence Images");
        ok = UploadComboNames(link, snapshot, report, ok, written);
    }
    // A skipped erase leaves ok true, so only a failed write keeps the custom picture from being
    // tried.
    if (ok && AnyChangedSlotHolds(snapshot, FEATURE_CUSTOM_IMAGE)) {
        SetStatus(report, "Uploading Custom Image");
        const auto& picture = snapshot.customPicture;
        if (device::EraseFlash(link, kCustomPictureFlashOffset, kCustomPictureBytes)) {
            if (!device::WriteFlash(link, kCustomPictureFlashOffset, picture.data(), kCustomPictureBytes,
                                    device::Progress::Report)) {
                return false;
            }
            written.push_back(WrittenArea(kCustomPictureFlashOffset, picture.data(), kCustomPictureBytes,
                                          kCustomPictureBytes));
        }
    }
    return ok;
}

void FullUpdateWorker(const std::shared_ptr<device::ControllerLink>& link, const FullUpdateSnapshot& snapshot,
                      WorkerReport& report) {
    report.progressPercent = 0;
    SetStatus(report, "Initialising Controller Update");
    bool ok = false;
    // Running out of memory ends in the update's failure, never in the end of the program.
    try {
        ok = WriteEverything(link, snapshot, report);
    } catch (const std::bad_alloc&) {
        core::LogLine("Controller update - out of memory");
    }
    if (link) {
        // Also reached after a failure, so the link keeps no pointer into a report it may outlive.
        link->progressPercent = nullptr;
    }
    // Set before writerBusy, so whoever sees the writer idle finds the outcome already there.
    report.writeFailed = !ok;
    // Last: the state machine leaves the waiting state as soon as it sees this.
    report.writerBusy = false;
}

void SetStatusLineListener(StatusLineListener listener) {
    statusLineListener = listener;
}

namespace {
const core::StateReset resetFullUpdate(core::ResetStage::State, [] { statusLineListener = nullptr; });
} // namespace
