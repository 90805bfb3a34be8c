// The engine's own picture format for built-in artwork: 32-bit ARGB pixels in runs, decoded at memory
// speed (a copy or a fill per run) where a PNG would be inflated and unfiltered.
//
// Layout, all words little-endian: the 8 bytes "ORVXRLE1", the width and the height (u32 each), then
// packets until width x height pixels are given. A packet is a u32 header: with its top bit set, a run of
// (header & 0x7FFFFFFF) copies of the one ARGB pixel that follows; with it clear, that many ARGB pixels
// follow one by one. Rows run top to bottom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/DecodedPicture.h"

namespace engine {

inline constexpr char kRunLengthMagic[8] = {'O', 'R', 'V', 'X', 'R', 'L', 'E', '1'};
inline constexpr std::uint32_t kRunLengthRunBit = 0x80000000u;

bool IsRunLengthPicture(const void* data, std::size_t size);
// Nothing when the bytes are not a whole, well-formed picture of at least one pixel.
std::optional<DecodedPicture> DecodeRunLengthPicture(const void* data, std::size_t size);

} // namespace engine
