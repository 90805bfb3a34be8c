// The firmware image the tool carries: a 16-byte "KORVA_DFU" header over the controller's program.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/BuiltinAssets.h"

inline constexpr std::size_t kFirmwareImageSize = 65536;
inline constexpr std::size_t kFirmwareHeaderSize = 16; // signature, then 7 zeros
inline constexpr std::size_t kFirmwareBodySize = kFirmwareImageSize - kFirmwareHeaderSize;
static_assert(kFirmwareBodySize == 65520);
inline constexpr char kFirmwareSignature[] = "KORVA_DFU";
inline constexpr std::size_t kFirmwareSignatureLength = sizeof kFirmwareSignature - 1;
static_assert(kFirmwareSignatureLength == 9);

// The controller's firmware area: header at its start, body right after it.
inline constexpr std::uint32_t kFirmwareFlashOffset = 0x20000;
inline constexpr std::uint32_t kFirmwareAreaSize = 0x20000;
inline constexpr std::uint32_t kFirmwareBodyFlashOffset = kFirmwareFlashOffset + kFirmwareHeaderSize;

// The whole kFirmwareImageSize-byte image.
data::Bytes FirmwareImage();
