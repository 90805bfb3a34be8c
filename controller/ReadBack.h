// Checking that the controller's flash holds what was just written: each area read back, or summed by the
// controller over a run of areas, whichever costs the fewer transfers.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "device/ControllerLink.h"

// One area as it must be now: the bytes written at offset, then the bytes the erase before it left
// erased (0xFF) and nothing wrote.
struct FlashArea {
    std::uint32_t offset = 0;
    std::vector<std::uint8_t> bytes;
    std::uint32_t erasedTail = 0;
    // Read back byte for byte whatever a sum would cost (the configuration image).
    bool readInFull = false;
};
using FlashAreas = std::vector<FlashArea>;

// The area WriteFlash (offset, data, length) leaves in a freshly erased range of erasedLength bytes.
FlashArea WrittenArea(std::uint32_t offset, const std::uint8_t* data, std::uint32_t length,
                      std::uint32_t erasedLength);

// Flash offsets, both inclusive.
struct FlashRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

enum class ReadBackResult { Matches, Differs, Unreadable };
struct ReadBackOutcome {
    ReadBackResult result = ReadBackResult::Matches;
    // Differs: from the first to the last byte that differs within the area or run that was checked.
    FlashRange range;

    bool Matches() const { return result == ReadBackResult::Matches; }
};

// Compares the flash with the areas; a difference is logged with its range and kept as the last
// mismatch, a transfer that fails is logged as a failed read-back. Areas must not overlap.
ReadBackOutcome VerifyFlash(device::ControllerLink& link, const FlashAreas& areas);

// The range of the last read-back that found a difference, until forgotten; safe from any thread.
std::optional<FlashRange> LastReadBackMismatch();
void ForgetReadBackMismatch();
