// Table-driven CRC-32; the table is built once at compile time.
#include "core/Crc32.h"

#include <array>

namespace core {
namespace {

// Computes a CRC-32 one byte at a time, lowest bit first, from a table of 256 remainders. With no
// final inversion, one call's result passed as crc to the next continues the sum over split data.
constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t index = 0; index < 256; ++index) {
        std::uint32_t value = index;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        }
        table[index] = value;
    }
    return table;
}

constexpr auto kTable = MakeTable();

} // namespace

std::uint32_t Crc32(const std::uint8_t* data, std::size_t length, std::uint32_t crc) {
    for (std::size_t i = 0; i < length; ++i) {
        crc = (crc >> 8) ^ kTable[(crc ^ data[i]) & 0xFF];
    }
    return crc;
}

} // namespace core
