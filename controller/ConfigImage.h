// The controller's 1548-byte configuration image: layout, checksum, validation, default image, reading.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "controller/ComboSelection.h"
#include "core/FeatureCodes.h"
#include "core/SharedState.h"
#include "device/ControllerLink.h"

inline constexpr std::size_t kConfigSize = 1548;
static_assert(kConfigSize == 1548, "the controller's configuration block is 1548 bytes");

// Where the controller keeps the image: one 4096-byte flash page.
inline constexpr std::uint32_t kConfigFlashOffset = 0x8C000;

using ConfigImage = std::array<std::uint8_t, kConfigSize>;

// Layout of the image; multi-byte fields are little-endian, s is a slot 0-3.
inline constexpr std::size_t kVersionIdOffset = 0;       // u32 layout identifier, always kConfigVersionId
inline constexpr std::size_t kSizeAndFlagsOffset = 4;    // u16: bits 0-11 size, bits 12-15 flags below
inline constexpr std::size_t kFirmwareVersionOffset = 6; // u16 firmware version the image is made for
inline constexpr std::size_t kChecksumOffset = 8;        // u16 ImageChecksum computed while this field is 0
constexpr std::size_t SlotTableOffset(int s) {
    return 10 + 2 * s;
} // slot number, then feature code
constexpr std::size_t ActivationOffset(int s) {
    return 18 + s;
} // u8 mode and flags, see below
constexpr std::size_t RapidFireOffset(int s) {
    return 22 + 6 * s;
} // 6-byte Rapid Fire record
constexpr std::size_t AutoFireOffset(int s) {
    return 46 + 6 * s;
} // 6-byte Auto Fire record
constexpr std::size_t RateTableOffset(int k) {
    return 70 + 2 * k;
} // 8 pairs of fire rates
constexpr std::size_t LowRecoilOffset(int s) {
    return 86 + 2 * s;
} // left, right rumble percent
constexpr std::size_t AxisScaleOffset(int s) {
    return 94 + 6 * s;
} // six axis percentages
constexpr std::size_t RemapOffset(int s) {
    return 118 + 70 * s;
} // 24 codes then 23 u16 weights
constexpr std::size_t LeftHandedOffset(int s) {
    return 398 + 3 * s;
} // three swap switches
inline constexpr std::size_t kComboAreaOffset = 410; // reserved; the host only zeroes it
inline constexpr std::size_t kComboAreaSize = 880;
inline constexpr std::size_t kClearedWordOffset = 1290; // u16 set to 0 before every write
constexpr std::size_t IconColourOffset(int s) {
    return 1292 + 4 * s;
} // u32 tile colour index 0-17

inline constexpr std::uint32_t kConfigVersionId = 0x013579BD;
inline constexpr std::uint16_t kConfigSizeMask = 0x0FFF;
inline constexpr std::uint16_t kCustomPictureShownFlag = 1u << 12;
inline constexpr std::uint16_t kCustomPicturePresentFlag = 1u << 13;
inline constexpr std::uint16_t kUnwrittenImageFlag = 1u << 14; // set in the default image, cleared by a write

inline constexpr std::uint8_t kActivationModeMask = 0x07;
inline constexpr std::uint8_t kActivationAssignedFlag = 0x10;
// Bits 4 and 7 outlive a slot's reset: the rest of the activation byte starts over.
inline constexpr std::uint8_t kActivationKeptOnResetMask = 0x90;
inline constexpr std::uint8_t kReverseLeftStickYFlag = 0x20;
inline constexpr std::uint8_t kReverseRightStickYFlag = 0x40;

inline constexpr std::uint16_t kControllerChecksumKey = 0xA001;
inline constexpr std::uint16_t kProfileChecksumKey = 0xFACE;

// The image in memory and what of it the controller does not hold yet.
struct ConfigState {
    // Zeros until the first controller has been read.
    ConfigImage controllerConfig{};
    // Edits the player has not written yet.
    bool updatesPending = false;
    // The feature data and which slots' own blocks a full update is to write.
    std::atomic<bool> featureDataChanged{false};
    std::atomic<bool> slotDataChanged[kSlotCount] = {};
    // The main screen places its slot hit squares once a configuration has been read.
    void (*slotHitSquaresHook)() = nullptr;

    void Reset();
};
extern ConfigState configState;
// The built-in default image.
extern const ConfigImage defaultConfig;

// The sum over the kConfigSize bytes at image, with the constant k.
std::uint16_t ImageChecksum(const std::uint8_t* image, std::uint16_t k);

// The first two of ValidateConfig's checks, the ones any image the controller takes must pass whatever
// firmware it runs: the layout identifier and the size. The failing one is logged.
bool ConfigLayoutMatches(const ConfigImage& image);

// Four checks in order, the first failing one logged; leaves the checksum field 0 either way.
bool ValidateConfig(ConfigImage& image, int reportedVersion);

// Prepares the image for writing: written flag cleared, cleared word 0, fresh checksum.
void SealConfig(ConfigImage& image);

void ResetConfigToDefault();
// The defaults replace the image, and the feature data and every slot are to be written.
void ResetConfigToDefaultAndMarkChanged();

enum class ConfigRead { Failed, Valid, ResetToDefaults };
// The image and the combo block as read from the controller and checked, before anything in memory changes.
struct ConfigReading {
    ConfigRead read = ConfigRead::Failed;
    ConfigImage image{};
    std::array<std::uint8_t, kComboBlockSize> comboBlock{};
};
// Reads and checks them; touches no shared state, so it runs on the worker as well.
ConfigReading ReadConfigFromController(device::ControllerLink& link, int reportedVersion);
// On the user-interface thread: the reading becomes the image in memory, an invalid image replaced by the
// defaults (the shell then tells the player), and the combo selection is restored from its block. A failed
// reading changes nothing.
void AdoptControllerConfig(const ConfigReading& reading);
// Both at once.
ConfigRead ReadControllerConfig(device::ControllerLink& link, int reportedVersion);

// Slot fields of configState.controllerConfig.
int SlotFeatureCode(int slot);
int SlotFeatureCode(const ConfigImage& image, int slot);
// Some slot of the image holds the feature.
bool AnySlotHolds(const ConfigImage& image, FeatureId feature);
void SetSlotFeatureCode(int slot, int featureCode);
std::uint8_t SlotActivation(int slot);
void SetSlotActivation(int slot, std::uint8_t activation);
std::uint32_t SlotIconColour(int slot);
std::uint32_t SlotIconColour(const ConfigImage& image, int slot);
void SetSlotIconColour(int slot, std::uint32_t colour);
// The feature data and the slot's own block are to be written.
void MarkSlotChanged(int slot);
// The slot as a freshly placed feature has it: assigned with no mode, icon colour 0; marked changed.
void ResetSlotActivationAndColour(int slot);
