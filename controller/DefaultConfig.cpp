// The built-in default configuration image, built at compile time from its table.
#include "controller/ConfigImage.h"

namespace {

// Composes the default image in a constant expression, so defaultConfig is ready before any
// dynamic initialisation runs. BuildDefaultConfig starts from zeros and sets fields through the
// layout offsets, leaving the checksum at 0 for SealConfig to fill in a working copy.
constexpr void PutLe16(ConfigImage& image, std::size_t offset, std::uint16_t value) {
    image[offset] = static_cast<std::uint8_t>(value & 0xFF);
    image[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

constexpr void PutLe32(ConfigImage& image, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first: 0x013579BD is stored as BD 79 35 01.
        image[offset + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
    }
}

// Weight of remap output b for b = 0 to 22.
constexpr std::uint16_t DefaultRemapWeight(int b) {
    if (b == 0 || b == 1 || b == 3 || b == 4 || b == 21 || b == 22) {
        return 0;
    }
    if (b == 14 || b == 15) {
        return 255;
    }
    return 1;
}

constexpr ConfigImage BuildDefaultConfig() {
    ConfigImage image{};
    PutLe32(image, kVersionIdOffset, kConfigVersionId);
    // Size 0x060C with bit 14 set gives 0x460C, which still passes the masked size check.
    PutLe16(image, kSizeAndFlagsOffset, static_cast<std::uint16_t>(kConfigSize | kUnwrittenImageFlag));
    PutLe16(image, kFirmwareVersionOffset, 0x0233);
    // Sniper Mode, Button Remapping, Rapid Fire, Low Recoil.
    constexpr std::uint8_t slotFeatures[4] = {201, 204, 202, 203};
    constexpr std::uint8_t fireRecord[6] = {3, 6, 6, 0, 0, 0};
    for (int s = 0; s < 4; ++s) {
        image[SlotTableOffset(s)] = static_cast<std::uint8_t>(s);
        image[SlotTableOffset(s) + 1] = slotFeatures[s];
        image[ActivationOffset(s)] = kActivationAssignedFlag;
        for (int i = 0; i < 6; ++i) {
            image[RapidFireOffset(s) + i] = fireRecord[i];
            image[AutoFireOffset(s) + i] = fireRecord[i];
            image[AxisScaleOffset(s) + i] = 100;
        }
        image[LowRecoilOffset(s)] = 100;
        image[LowRecoilOffset(s) + 1] = 100;
        for (int b = 0; b < 24; ++b) {
            // Codes run one ahead of their index, from 1 at b = 0 to 21 at b = 20; the last three
            // are 0.
            image[RemapOffset(s) + b] = static_cast<std::uint8_t>(b <= 20 ? b + 1 : 0);
        }
        for (int b = 0; b < 23; ++b) {
            // The weights follow the 24 codes: in slot 0 they fill offsets 142 to 187, the end of
            // its 70-byte record.
            PutLe16(image, RemapOffset(s) + 24 + 2 * b, DefaultRemapWeight(b));
        }
    }
    constexpr std::uint8_t rates[8] = {25, 17, 10, 8, 6, 4, 3, 2};
    for (int k = 0; k < 8; ++k) {
        image[RateTableOffset(k)] = rates[k];
        image[RateTableOffset(k) + 1] = rates[k];
    }
    image[1308] = 4;
    image[1309] = 4;
    return image;
}

} // namespace

const ConfigImage defaultConfig = BuildDefaultConfig();
