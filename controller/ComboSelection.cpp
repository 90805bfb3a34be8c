// The combo selection's globals and its restoration from the controller's combo block.
#include "controller/ComboSelection.h"

#include <algorithm>

#include "core/ByteOrder.h"

int selectedCount = 0;
std::uint32_t selectedIds[kMaxSequences] = {};
std::uint32_t selectedLengths[kMaxSequences] = {};
const std::uint8_t* selectedData[kMaxSequences] = {};
const char* selectedNames[kMaxSequences] = {};
const char* selectedGameNames[kMaxSequences] = {};
int activeCount = 0;
int activeBytes = 0;
std::array<std::uint8_t, kComboBlockSize> comboBlock{};

void emptySelection() {
    // Lengths, sequences and names go too: an entry must never pair one combo's id with another's data.
    selectedCount = 0;
    std::fill(std::begin(selectedIds), std::end(selectedIds), 0);
    std::fill(std::begin(selectedLengths), std::end(selectedLengths), 0);
    std::fill(std::begin(selectedData), std::end(selectedData), nullptr);
    std::fill(std::begin(selectedNames), std::end(selectedNames), nullptr);
    std::fill(std::begin(selectedGameNames), std::end(selectedGameNames), nullptr);
    activeCount = 0;
    activeBytes = 0;
}

void restoreSelectionFromBlock() {
    emptySelection();
    for (int entry = 0; entry < kMaxSequences; ++entry) {
        const std::uint16_t id =
            core::ReadLe16(comboBlock.data(), entry * kComboEntrySize + kComboEntryIdOffset);
        if (id != 0 && id != 0xFFFF) {
            selectedIds[selectedCount++] = id;
        }
    }
}

void ResetComboSelection() {
    emptySelection();
    comboBlock.fill(0);
}
