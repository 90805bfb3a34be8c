// The configuration image in memory: checksum, validation, sealing, and reading it from the controller.
#include "controller/ConfigImage.h"

#include "controller/ComboSelection.h"
#include "core/ByteOrder.h"
#include "core/Log.h"
#include "core/SharedState.h"
#include "device/Commands.h"
#include "platform/Desktop.h"

ConfigImage controllerConfig{};

namespace {
void (*slotHitSquaresHook)() = nullptr;
}

std::uint16_t ImageChecksum(const std::uint8_t* image, std::uint16_t k) {
    // One shift per byte, adding rather than xor-ing the data: the controllers' images carry exactly this.
    std::uint16_t sum = 0;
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
    core::WriteLe16(image.data(), kChecksumOffset, 0);
    core::WriteLe16(image.data(), kChecksumOffset, ImageChecksum(image.data(), kControllerChecksumKey));
}

void ResetConfigToDefault() {
    controllerConfig = defaultConfig;
}

void ResetConfigToDefaultAndMarkChanged() {
    ResetConfigToDefault();
    featureDataChanged = true;
    for (auto& changed : slotDataChanged) {
        changed = true;
    }
}

bool ReadControllerConfig(device::ControllerLink& link, int reportedVersion) {
    if (!device::ReadFlash(link, kConfigFlashOffset, controllerConfig.data(), kConfigSize)) {
        return false;
    }
    if (!device::ReadFlash(link, kComboFlashOffset, comboBlock.data(), kComboBlockSize)) {
        return false;
    }
    if (ValidateConfig(controllerConfig, reportedVersion)) {
        bool holdsCombos = false;
        for (int s = 0; s < kSlotCount; ++s) {
            holdsCombos = holdsCombos || SlotFeatureCode(s) == kComboSequencesFeatureCode;
        }
        // Sequences left in flash by an earlier configuration are not part of this one.
        if (!holdsCombos) {
            comboBlock.fill(0);
        }
    } else {
        platform::CurrentDesktop().ShowError("CONTROLLER DATA NOT VALID - RESETING!");
        core::LogLine("Copy some default data for the current version\n");
        comboBlock.fill(0);
        ResetConfigToDefault();
        featureDataChanged = true;
        for (auto& changed : slotDataChanged) {
            changed = true;
        }
        updatesPending = true;
    }
    restoreSelectionFromBlock();
    if (slotHitSquaresHook != nullptr) {
        slotHitSquaresHook();
    }
    return true;
}

void SetSlotHitSquaresHook(void (*hook)()) {
    slotHitSquaresHook = hook;
}

int SlotFeatureCode(int slot) {
    return controllerConfig[SlotTableOffset(slot) + 1];
}

void SetSlotFeatureCode(int slot, int featureCode) {
    controllerConfig[SlotTableOffset(slot) + 1] = static_cast<std::uint8_t>(featureCode);
}

std::uint8_t SlotActivation(int slot) {
    return controllerConfig[ActivationOffset(slot)];
}

void SetSlotActivation(int slot, std::uint8_t activation) {
    controllerConfig[ActivationOffset(slot)] = activation;
}

std::uint32_t SlotIconColour(int slot) {
    return core::ReadLe32(controllerConfig.data(), IconColourOffset(slot));
}

void SetSlotIconColour(int slot, std::uint32_t colour) {
    core::WriteLe32(controllerConfig.data(), IconColourOffset(slot), colour);
}

void MarkSlotChanged(int slot) {
    featureDataChanged = true;
    slotDataChanged[slot] = true;
}

void ResetSlotActivationAndColour(int slot) {
    SetSlotActivation(slot, static_cast<std::uint8_t>((SlotActivation(slot) & kActivationKeptOnResetMask) |
                                                      kActivationAssignedFlag));
    SetSlotIconColour(slot, 0);
    MarkSlotChanged(slot);
}

void ResetConfigState() {
    controllerConfig.fill(0);
    slotHitSquaresHook = nullptr;
}
