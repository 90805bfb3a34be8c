// The combo selection and its restoration from the controller's combo block.
#include "controller/ComboSelection.h"

#include "core/ByteOrder.h"
#include "core/StateReset.h"

ComboSelection comboSelection;

namespace {
const core::StateReset resetSelection(core::ResetStage::State, ResetComboSelection);
} // namespace

void emptySelection() {
    // Lengths, sequences and names go too: an entry must never pair one combo's id with another's data.
    const auto block = comboSelection.comboBlock;
    comboSelection = ComboSelection{};
    comboSelection.comboBlock = block;
}

void restoreSelectionFromBlock() {
    emptySelection();
    for (int entry = 0; entry < kMaxSequences; ++entry) {
        const std::uint16_t id =
            core::ReadLe16(comboSelection.comboBlock.data(), entry * kComboEntrySize + kComboEntryIdOffset);
        if (id != 0 && id != 0xFFFF) {
            comboSelection.selectedIds[comboSelection.selectedCount++] = id;
        }
    }
}

void ResetComboSelection() {
    comboSelection = ComboSelection{};
}
