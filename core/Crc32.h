// The firmware body's check sum as the controller computes it: CRC-32 with the reflected table
// (polynomial 0xEDB88320), initial value 0 and no final inversion.
#pragma once

#include <cstddef>
#include <cstdint>

namespace core {

std::uint32_t Crc32(const std::uint8_t* data, std::size_t length, std::uint32_t crc = 0);

} // namespace core
