// Builds the controller's combo block and completes a selection that holds only ids.
#include "controller/ComboBlock.h"

#include <algorithm>
#include <cstring>

#include "controller/ComboSelection.h"
#include "core/ByteOrder.h"
#include "core/StateReset.h"

namespace {

// Turns a selection of combo ids into the controller's block in two passes over the same
// ComboSelection. ResolveSelectedCombos completes entries through the installed lookup and closes
// the gaps; buildComboBlock then writes the directory and copies the sequences behind it. A
// selection restored from ids has to be resolved first, since the build writes a zero directory
// entry wherever the data is missing. The state kept here is the lookup pointer, which a state
// reset sets to null, so it has to be installed again afterwards.
ComboLookup comboLookup = nullptr;
const core::StateReset resetLookup(core::ResetStage::State, [] { comboLookup = nullptr; });

bool EntryComplete(const ComboSelection& selection, int entry) {
    return selection.selectedData[entry] != nullptr && selection.selectedNames[entry] != nullptr &&
           selection.selectedGameNames[entry] != nullptr;
}

void MoveEntry(ComboSelection& selection, int from, int to) {
    selection.selectedIds[to] = selection.selectedIds[from];
    selection.selectedLengths[to] = selection.selectedLengths[from];
    selection.selectedData[to] = selection.selectedData[from];
    selection.selectedNames[to] = selection.selectedNames[from];
    selection.selectedGameNames[to] = selection.selectedGameNames[from];
}

void ClearEntry(ComboSelection& selection, int entry) {
    selection.selectedIds[entry] = 0;
    selection.selectedLengths[entry] = 0;
    selection.selectedData[entry] = nullptr;
    selection.selectedNames[entry] = nullptr;
    selection.selectedGameNames[entry] = nullptr;
}

} // namespace

void SetComboLookup(ComboLookup lookup) {
    comboLookup = lookup;
}

bool ResolveSelectedCombos(ComboSelection& selection) {
    const int count = std::clamp(selection.selectedCount, 0, kMaxSequences);
    // The whole selection is tested before anything changes, so a false result leaves it
    // untouched. Getting past this block without a lookup means every entry is complete, so the
    // call below is not reached through a null pointer.
    if (comboLookup == nullptr) {
        for (int entry = 0; entry < count; ++entry) {
            if (!EntryComplete(selection, entry)) {
                return false;
            }
        }
    }
    // The write position never passes the read position, so moving an entry down overwrites only
    // places already read. With A, B, C and B unknown, A stays at 0, C moves to 1 and kept ends at
    // 2.
    int kept = 0;
    std::size_t bytes = 0;
    for (int entry = 0; entry < count; ++entry) {
        if (!EntryComplete(selection, entry)) {
            std::uint32_t length = 0;
            const std::uint8_t* data = nullptr;
            const char* name = nullptr;
            const char* gameName = nullptr;
            if (!comboLookup(selection.selectedIds[entry], length, data, name, gameName) || data == nullptr ||
                name == nullptr || gameName == nullptr) {
                continue;
            }
            selection.selectedLengths[entry] = length;
            selection.selectedData[entry] = data;
            selection.selectedNames[entry] = name;
            selection.selectedGameNames[entry] = gameName;
        }
        // Skips this entry but goes on: with 8000 of the 8048 bytes taken, a sequence of 100 is
        // dropped while a later one of 48 still fits.
        if (bytes + selection.selectedLengths[entry] > kSequenceCapacity) {
            continue;
        }
        bytes += selection.selectedLengths[entry];
        MoveEntry(selection, entry, kept++);
    }
    // Also removes the stale copies that closing the gaps leaves behind.
    for (int entry = kept; entry < kMaxSequences; ++entry) {
        ClearEntry(selection, entry);
    }
    selection.selectedCount = kept;
    return true;
}

void buildComboBlock(ComboSelection& selection) {
    std::size_t offset = kComboDirectorySize;
    const int count = std::clamp(selection.selectedCount, 0, kMaxSequences);
    for (int entry = 0; entry < kMaxSequences; ++entry) {
        const std::size_t directory = entry * kComboEntrySize;
        // The selection's limits keep every sequence inside the block; an entry that would still overrun
        // it is left empty rather than written past the end.
        const bool present = entry < count && selection.selectedData[entry] != nullptr &&
                             offset + selection.selectedLengths[entry] <= kComboBlockSize;
        if (!present) {
            // The offset stays put here, so the next present entry follows the previous sequence
            // without a gap.
            std::memset(selection.comboBlock.data() + directory, 0, kComboEntrySize);
            continue;
        }
        // The address is in the controller's memory map: the first sequence lies 144 bytes after
        // the block's base, and after one of 100 bytes the next lies at 244.
        core::WriteLe32(selection.comboBlock.data(), directory + kComboEntryAddressOffset,
                        kComboBlockMemoryAddress + static_cast<std::uint32_t>(offset));
        core::WriteLe16(selection.comboBlock.data(), directory + kComboEntryLengthOffset,
                        static_cast<std::uint16_t>(selection.selectedLengths[entry]));
        core::WriteLe16(selection.comboBlock.data(), directory + kComboEntryIdOffset,
                        static_cast<std::uint16_t>(selection.selectedIds[entry]));
        std::memcpy(selection.comboBlock.data() + offset, selection.selectedData[entry],
                    selection.selectedLengths[entry]);
        offset += selection.selectedLengths[entry];
    }
}
