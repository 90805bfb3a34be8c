// The configuration image in memory: checksum, validation, sealing, and reading it from the controller.
#include "controller/ConfigImage.h"

#include "controller/ComboSelection.h"
#include "core/ByteOrder.h"
#include "core/Log.h"
#include "core/SharedState.h"
#include "core/StateReset.h"
#include "device/Commands.h"

// Holds the configuration image in memory and carries it from flash to a form ready for writing. A
// reading is checked by ValidateConfig inside its own ConfigReading, and only
// AdoptControllerConfig copies it into configState, putting the defaults in place of an invalid
// image and restoring the combo selection. The slot accessors then work on that image through the
// layout offsets, while the change flags record what is still to be written. SealConfig computes
// the checksum over the finished bytes, so an edit made after it needs another sealing.
ConfigState configState;

namespace {
const core::StateReset resetConfig(core::ResetStage::State, [] { configState.Reset(); });
} // namespace

std::uint16_t ImageChecksum(const std::uint8_t* image, std::uint16_t k) {
    // One shift per byte, adding rather than xor-ing the data: the controllers' images carry exactly this.
    std::uint16_t sum = 0;
    // The addition wraps at 16 bits. From a sum of 0, a byte of 1 gives an odd 1, which shifts to
    // 0 and becomes k; a byte of 2 gives an even 2, which shifts to 1. An image of zeros ends as k
    // because of the last xor.
    for (std::size_t i = 0; i < kConfigSize; ++i) {
        sum = static_cast<std::uint16_t>(sum + image[i]);
        sum = (sum & 1) ? static_cast<std::uint16_t>((sum >> 1) ^ k) : static_cast<std::uint16_t>(sum >> 1);
    }
    return static_cast<std::uint16_t>(sum ^ k);
}

bool ConfigLayoutMatches(const ConfigImage& image) {
    if (core::ReadLe32(image.data(), kVersionIdOffset) != kConfigVersionId) {
        core::LogLine("VERSION ID (%08X) not matching", kConfigVersionId);
        return false;
    }
    // The four flag bits are masked off first, so both 0x060C and 0x460C count as size 1548.
    if ((core::ReadLe16(image.data(), kSizeAndFlagsOffset) & kConfigSizeMask) != kConfigSize) {
        core::LogLine("Config size mismatch");
        return false;
    }
    return true;
}

bool ValidateConfig(ConfigImage& image, int reportedVersion) {
    if (!ConfigLayoutMatches(image)) {
        return false;
    }
    if (core::ReadLe16(image.data(), kFirmwareVersionOffset) != reportedVersion) {
        core::LogLine("firmware version %04X", static_cast<unsigned>(reportedVersion));
        return false;
    }
    const std::uint16_t stored = core::ReadLe16(image.data(), kChecksumOffset);
    // The stored sum was taken with this field at 0, so it is read out and zeroed before
    // computing. This changes the caller's image, and an accepted one has to be sealed again
    // before it is written.
    core::WriteLe16(image.data(), kChecksumOffset, 0);
    const std::uint16_t computed = ImageChecksum(image.data(), kControllerChecksumKey);
    if (computed != stored) {
        core::LogLine("GENCRC = %04X", computed);
        return false;
    }
    return true;
}

void SealConfig(ConfigImage& image) {
    const std::uint16_t sizeAndFlags = core::ReadLe16(image.data(), kSizeAndFlagsOffset);
    core::WriteLe16(image.data(), kSizeAndFlagsOffset,
                    static_cast<std::uint16_t>(sizeAndFlags & ~kUnwrittenImageFlag));
    core::WriteLe16(image.data(), kClearedWordOffset, 0);
    // The field counts as 0 in its own sum, and the other fields must be final by now. Sealing a
    // sealed image again gives the same bytes.
    core::WriteLe16(image.data(), kChecksumOffset, 0);
    core::WriteLe16(image.data(), kChecksumOffset, ImageChecksum(image.data(), kControllerChecksumKey));
}

void ResetConfigToDefault() {
    configState.controllerConfig = defaultConfig;
}

void ResetConfigToDefaultAndMarkChanged() {
    ResetConfigToDefault();
    configState.featureDataChanged = true;
    for (auto& changed : configState.slotDataChanged) {
        changed = true;
    }
}

ConfigReading ReadConfigFromController(device::ControllerLink& link, int reportedVersion) {
    ConfigReading reading;
    // If either transfer fails, the reading keeps its initial Failed state, even when the image
    // itself arrived.
    if (!device::ReadFlash(link, kConfigFlashOffset, reading.image.data(), kConfigSize) ||
        !device::ReadFlash(link, kComboFlashOffset, reading.comboBlock.data(), kComboBlockSize)) {
        return reading;
    }
    if (ValidateConfig(reading.image, reportedVersion)) {
        reading.read = ConfigRead::Valid;
        bool holdsCombos = false;
        for (int s = 0; s < kSlotCount; ++s) {
            holdsCombos =
                holdsCombos || SlotFeatureCode(reading.image, s) == FeatureCode(FEATURE_COMBO_SEQUENCES);
        }
        // Sequences left in flash by an earlier configuration are not part of this one.
        if (!holdsCombos) {
            // Zeros give every directory entry the id 0, which restoreSelectionFromBlock takes as
            // empty.
            reading.comboBlock.fill(0);
        }
    } else {
        // The rejected bytes stay in reading.image; AdoptControllerConfig goes by this state and
        // does not use them.
        reading.read = ConfigRead::ResetToDefaults;
        core::LogLine("Copy some default data for the current version\n");
        reading.comboBlock.fill(0);
    }
    return reading;
}

void AdoptControllerConfig(const ConfigReading& reading) {
    if (reading.read == ConfigRead::Failed) {
        return;
    }
    // Must precede restoreSelectionFromBlock, which keeps the block but discards the old selection
    // and reads the new ids from here.
    comboSelection.comboBlock = reading.comboBlock;
    if (reading.read == ConfigRead::Valid) {
        configState.controllerConfig = reading.image;
    } else {
        ResetConfigToDefaultAndMarkChanged();
        // The controller still holds the rejected image, so the defaults count as edits not yet
        // written.
        configState.updatesPending = true;
    }
    restoreSelectionFromBlock();
    // Called last, so the hook finds both the new image and the new selection.
    if (configState.slotHitSquaresHook != nullptr) {
        configState.slotHitSquaresHook();
    }
}

ConfigRead ReadControllerConfig(device::ControllerLink& link, int reportedVersion) {
    const ConfigReading reading = ReadConfigFromController(link, reportedVersion);
    AdoptControllerConfig(reading);
    return reading.read;
}

int SlotFeatureCode(int slot) {
    return SlotFeatureCode(configState.controllerConfig, slot);
}

int SlotFeatureCode(const ConfigImage& image, int slot) {
    // The pairs start at offset 10, so the code of slot 2 is at 15. The slot is not range-checked;
    // callers must pass 0 to 3.
    return image[SlotTableOffset(slot) + 1];
}

bool AnySlotHolds(const ConfigImage& image, FeatureId feature) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (SlotFeatureCode(image, slot) == FeatureCode(feature)) {
            return true;
        }
    }
    return false;
}

// Keeps only the low byte of the code. Like the other two setters it leaves the change flags
// alone, so the caller has to mark the slot changed.
void SetSlotFeatureCode(int slot, int featureCode) {
    configState.controllerConfig[SlotTableOffset(slot) + 1] = static_cast<std::uint8_t>(featureCode);
}

std::uint8_t SlotActivation(int slot) {
    return configState.controllerConfig[ActivationOffset(slot)];
}

void SetSlotActivation(int slot, std::uint8_t activation) {
    configState.controllerConfig[ActivationOffset(slot)] = activation;
}

std::uint32_t SlotIconColour(int slot) {
    return SlotIconColour(configState.controllerConfig, slot);
}

std::uint32_t SlotIconColour(const ConfigImage& image, int slot) {
    return core::ReadLe32(image.data(), IconColourOffset(slot));
}

void SetSlotIconColour(int slot, std::uint32_t colour) {
    core::WriteLe32(configState.controllerConfig.data(), IconColourOffset(slot), colour);
}

void MarkSlotChanged(int slot) {
    configState.featureDataChanged = true;
    configState.slotDataChanged[slot] = true;
}

void ResetSlotActivationAndColour(int slot) {
    // For example 0xE3 keeps only 0x80 and becomes 0x90: the mode and both stick reversal flags
    // are lost.
    SetSlotActivation(slot, static_cast<std::uint8_t>((SlotActivation(slot) & kActivationKeptOnResetMask) |
                                                      kActivationAssignedFlag));
    SetSlotIconColour(slot, 0);
    MarkSlotChanged(slot);
}

// The atomic flags make the struct non-assignable, so members are reset one by one, and a new
// member has to be added here as well.
void ConfigState::Reset() {
    controllerConfig.fill(0);
    updatesPending = false;
    featureDataChanged = false;
    for (auto& changed : slotDataChanged) {
        changed = false;
    }
    slotHitSquaresHook = nullptr;
}
