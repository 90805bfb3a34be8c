// The full update: the configuration image, then the pictures, combo block, combo names and custom
// picture that the changed slots need, written on the worker thread with progress and status lines.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "controller/ComboSelection.h"
#include "controller/ConfigImage.h"
#include "controller/CustomPicture.h"
#include "controller/ReadBack.h"
#include "core/SharedState.h"
#include "core/WorkerReport.h"
#include "device/ControllerLink.h"

// Flash map of the areas the full update writes besides the configuration image and the combo block.
inline constexpr std::uint32_t kSlotPicturesFlashOffset = 0x8D000; // slot 0; one area per slot follows
inline constexpr std::uint32_t kSlotPicturesAreaBytes = 0x6000;
inline constexpr std::uint32_t kComboNamesFlashOffset = 0xA5000; // combo 0; one block per combo follows
inline constexpr std::uint32_t kComboNameBlockBytes = 0x5000;
constexpr std::uint32_t SlotPicturesFlashOffset(int slot) {
    return kSlotPicturesFlashOffset + kSlotPicturesAreaBytes * static_cast<std::uint32_t>(slot);
}
constexpr std::uint32_t ComboNamesFlashOffset(int combo) {
    return kComboNamesFlashOffset + kComboNameBlockBytes * static_cast<std::uint32_t>(combo);
}
static_assert(SlotPicturesFlashOffset(3) == 0x9F000 && ComboNamesFlashOffset(17) == 0xFA000);

inline constexpr const char* kFullUpdateTitle = "Please Wait - Do NOT unplug your controller!";
// While what was written is read back, before "Complete".
inline constexpr const char* kVerifyingStatusLine = "Verifying Controller Update";

// What a full update writes, copied on the user-interface thread when it starts: the worker reads nothing
// that thread may change meanwhile (a controller that leaves and comes back re-reads the image in memory,
// never this copy).
struct FullUpdateSnapshot {
    ConfigImage image{}; // sealed
    bool slotChanged[kSlotCount] = {};
    // Completed from the library, with its combo block built.
    ComboSelection selection;
    // The selection could not be completed (no combo library): the combo areas are left as the controller
    // has them.
    bool comboDataKept = false;
    std::array<std::uint8_t, kCustomPictureBytes> customPicture{};
};

// On the user-interface thread: seals the image in memory, completes the selection and builds its block,
// copies them with the change flags and the custom picture, then clears the change flags.
std::shared_ptr<const FullUpdateSnapshot> TakeFullUpdateSnapshot();

// From the state machine: shows the title, marks the writer busy and starts FullUpdateWorker on the worker
// thread with the current link and a fresh snapshot. The report must outlive the worker.
void StartFullUpdate(WorkerReport& report);

// The writer thread's body; reports progress, status and how it ended (writeFailed, then writerBusy
// false). A missing link fails like a controller that stopped answering.
void FullUpdateWorker(const std::shared_ptr<device::ControllerLink>& link, const FullUpdateSnapshot& snapshot,
                      WorkerReport& report);

// Bytes the changed slots will send with progress: the total the block-mode percentage counts against.
int UploadSize(const FullUpdateSnapshot& snapshot);
// Pictures of every changed slot, then the combo block, the combo names and the custom picture; each area
// written goes into written, for the read-back.
bool UploadFeatureData(device::ControllerLink& link, const FullUpdateSnapshot& snapshot, WorkerReport& report,
                       FlashAreas& written);
bool UploadSlot(device::ControllerLink& link, const FullUpdateSnapshot& snapshot, int slot,
                std::uint32_t flashOffset, FlashAreas& written);

// What a slot's picture area holds once written (its written length; the rest of the area is erased).
std::vector<std::uint8_t> SlotPicturesBytes(const ConfigImage& image, int slot);
// What the name block of entry combo of a complete selection holds once written.
std::vector<std::uint8_t> ComboNameBytes(const ComboSelection& selection, int combo);

// Called on the writer thread with every status line as it is set, also lines that last too short for a
// frame to show them (support traces and tests). nullptr: none, the start-up value.
using StatusLineListener = void (*)(const char* line);
void SetStatusLineListener(StatusLineListener listener);
