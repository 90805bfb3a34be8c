// The combo selection (up to 18 combos chosen for the controller) and the image of its combo block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "device/Commands.h"

inline constexpr int kMaxSequences = 18;
inline constexpr std::size_t kComboBlockSize = 8192;
inline constexpr std::size_t kComboDirectorySize = 144; // 18 entries of 8 bytes
inline constexpr std::size_t kSequenceCapacity = kComboBlockSize - kComboDirectorySize;
static_assert(kSequenceCapacity == 8048);
inline constexpr std::uint32_t kComboFlashOffset = 0x75000;

// Directory entry i at 8 i: u32 memory address of the sequence, u16 length, u16 id (0 or 0xFFFF: empty).
inline constexpr std::size_t kComboEntrySize = 8;
inline constexpr std::size_t kComboEntryAddressOffset = 0;
inline constexpr std::size_t kComboEntryLengthOffset = 4;
inline constexpr std::size_t kComboEntryIdOffset = 6;
static_assert(kComboEntrySize * kMaxSequences == kComboDirectorySize);
// The block's first byte in the controller's memory map.
inline constexpr std::uint32_t kComboBlockMemoryAddress = device::kMemoryMapFlashBase + kComboFlashOffset;

// The selection and the block image; a full update writes from a copy taken when it starts.
struct ComboSelection {
    int selectedCount = 0;
    std::uint32_t selectedIds[kMaxSequences] = {};
    std::uint32_t selectedLengths[kMaxSequences] = {};
    const std::uint8_t* selectedData[kMaxSequences] = {}; // inside the combo library
    const char* selectedNames[kMaxSequences] = {};        // inside the combo library
    const char* selectedGameNames[kMaxSequences] = {};    // inside the combo library

    // Combos checked in the open editor and the sum of their lengths; after a commit the selection's own.
    int activeCount = 0;
    int activeBytes = 0;

    std::array<std::uint8_t, kComboBlockSize> comboBlock{};
};
extern ComboSelection comboSelection;

// Rebuilds comboSelection.selectedIds from the block's directory; only ids are known afterwards.
void restoreSelectionFromBlock();

// No entries, ids cleared, both counters 0.
void emptySelection();

// Back to start-up values: empty selection, block zeros.
void ResetComboSelection();
