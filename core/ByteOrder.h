// Explicit little- and big-endian field access for the controller's and the files' wire formats.
#pragma once

#include <cstddef>
#include <cstdint>

namespace core {

// Assembles and splits 16- and 32-bit integers one byte at a time, so the result depends neither
// on the host's byte order nor on how buffer + offset is aligned. Nothing here checks bounds: the
// caller must make sure that the two or four bytes from offset on lie inside the buffer.
inline std::uint16_t ReadLe16(const std::uint8_t* buffer, std::size_t offset) {
    return static_cast<std::uint16_t>(buffer[offset] | (buffer[offset + 1] << 8));
}

inline std::uint32_t ReadLe32(const std::uint8_t* buffer, std::size_t offset) {
    // Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of
    // 0x80 or more shifted by 24 would reach the sign bit.
    return static_cast<std::uint32_t>(buffer[offset]) | (static_cast<std::uint32_t>(buffer[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(buffer[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(buffer[offset + 3]) << 24);
}

inline std::uint16_t ReadBe16(const std::uint8_t* buffer, std::size_t offset) {
    return static_cast<std::uint16_t>((buffer[offset] << 8) | buffer[offset + 1]);
}

inline void WriteLe16(std::uint8_t* buffer, std::size_t offset, std::uint16_t value) {
    buffer[offset] = static_cast<std::uint8_t>(value & 0xFF);
    buffer[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void WriteLe32(std::uint8_t* buffer, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        buffer[offset + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
    }
}

inline void WriteBe16(std::uint8_t* buffer, std::size_t offset, std::uint16_t value) {
    buffer[offset] = static_cast<std::uint8_t>(value >> 8);
    buffer[offset + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace core
