// Builds the controller's combo block and completes a selection that holds only ids.
#include "controller/ComboBlock.h"

#include <algorithm>
#include <cstring>

#include "controller/ComboSelection.h"
#include "core/ByteOrder.h"

namespace {

ComboLookup comboLookup = nullptr;

bool EntryComplete(int entry) {
    return selectedData[entry] != nullptr && selectedNames[entry] != nullptr &&
           selectedGameNames[entry] != nullptr;
}

void MoveEntry(int from, int to) {
    selectedIds[to] = selectedIds[from];
    selectedLengths[to] = selectedLengths[from];
    selectedData[to] = selectedData[from];
    selectedNames[to] = selectedNames[from];
    selectedGameNames[to] = selectedGameNames[from];
}

void ClearEntry(int entry) {
    selectedIds[entry] = 0;
    selectedLengths[entry] = 0;
    selectedData[entry] = nullptr;
    selectedNames[entry] = nullptr;
    selectedGameNames[entry] = nullptr;
}

} // namespace

void SetComboLookup(ComboLookup lookup) {
    comboLookup = lookup;
}

bool ResolveSelectedCombos() {
    const int count = std::clamp(selectedCount, 0, kMaxSequences);
    if (comboLookup == nullptr) {
        for (int entry = 0; entry < count; ++entry) {
            if (!EntryComplete(entry)) {
                return false;
            }
        }
    }
    int kept = 0;
    std::size_t bytes = 0;
    for (int entry = 0; entry < count; ++entry) {
        if (!EntryComplete(entry)) {
            std::uint32_t length = 0;
            const std::uint8_t* data = nullptr;
            const char* name = nullptr;
            const char* gameName = nullptr;
            if (!comboLookup(selectedIds[entry], length, data, name, gameName) || data == nullptr ||
                name == nullptr || gameName == nullptr) {
                continue;
            }
            selectedLengths[entry] = length;
            selectedData[entry] = data;
            selectedNames[entry] = name;
            selectedGameNames[entry] = gameName;
        }
        if (bytes + selectedLengths[entry] > kSequenceCapacity) {
            continue;
        }
        bytes += selectedLengths[entry];
        MoveEntry(entry, kept++);
    }
    for (int entry = kept; entry < kMaxSequences; ++entry) {
        ClearEntry(entry);
    }
    selectedCount = kept;
    return true;
}

void buildComboBlock() {
    std::size_t offset = kComboDirectorySize;
    const int count = std::clamp(selectedCount, 0, kMaxSequences);
    for (int entry = 0; entry < kMaxSequences; ++entry) {
        const std::size_t directory = entry * kComboEntrySize;
        // The selection's limits keep every sequence inside the block; an entry that would still overrun
        // it is left empty rather than written past the end.
        const bool present = entry < count && selectedData[entry] != nullptr &&
                             offset + selectedLengths[entry] <= kComboBlockSize;
        if (!present) {
            std::memset(comboBlock.data() + directory, 0, kComboEntrySize);
            continue;
        }
        core::WriteLe32(comboBlock.data(), directory + kComboEntryAddressOffset,
                        kComboBlockMemoryAddress + static_cast<std::uint32_t>(offset));
        core::WriteLe16(comboBlock.data(), directory + kComboEntryLengthOffset,
                        static_cast<std::uint16_t>(selectedLengths[entry]));
        core::WriteLe16(comboBlock.data(), directory + kComboEntryIdOffset,
                        static_cast<std::uint16_t>(selectedIds[entry]));
        std::memcpy(comboBlock.data() + offset, selectedData[entry], selectedLengths[entry]);
        offset += selectedLengths[entry];
    }
}
