// Restoring the combo selection from the directory of a combo block read from the controller.
#include "controller/ComboSelection.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/ByteOrder.h"

namespace {

// Checks that restoreSelectionFromBlock rebuilds the selection from the ids in the block's
// directory alone. The tests write ids into the shared comboBlock with SetEntryId, run the restore
// and read the result through SelectedIds, which covers just the first selectedCount positions.
void SetEntryId(int entry, std::uint16_t id) {
    core::WriteLe16(comboSelection.comboBlock.data(), entry * kComboEntrySize + kComboEntryIdOffset, id);
}

std::vector<std::uint32_t> SelectedIds() {
    return {comboSelection.selectedIds, comboSelection.selectedIds + comboSelection.selectedCount};
}

class ComboSelectionTest : public testing::Test {
protected:
};

TEST_F(ComboSelectionTest, EmptyAndErasedEntriesAreSkipped) {
    // Whatever the selection held before is gone, names and lengths included.
    static const std::uint8_t sequence[3] = {1, 2, 3};
    comboSelection.selectedCount = 3;
    comboSelection.selectedIds[0] = comboSelection.selectedIds[1] = comboSelection.selectedIds[2] = 44;
    comboSelection.selectedLengths[0] = 3;
    comboSelection.selectedData[0] = sequence;
    comboSelection.selectedNames[0] = "Old";
    comboSelection.activeCount = 3;
    comboSelection.activeBytes = 3;

    // Ids 7 and 9 stand in entries 0 and 3 but end up at positions 0 and 1, since skipped entries
    // leave no gap. The test leaves entries 4 to 17 alone and relies on their ids reading as
    // empty.
    SetEntryId(0, 7);
    SetEntryId(1, 0);
    SetEntryId(2, 0xFFFF);
    SetEntryId(3, 9);
    restoreSelectionFromBlock();
    EXPECT_EQ(SelectedIds(), (std::vector<std::uint32_t>{7, 9}));
    EXPECT_EQ(comboSelection.selectedIds[2], 0u);
    EXPECT_EQ(comboSelection.selectedLengths[0], 0u);
    EXPECT_EQ(comboSelection.selectedData[0], nullptr);
    EXPECT_EQ(comboSelection.selectedNames[0], nullptr);
    EXPECT_EQ(comboSelection.activeCount, 0);
    EXPECT_EQ(comboSelection.activeBytes, 0);
}

TEST_F(ComboSelectionTest, ErasedFlashAndAFullDirectory) {
    comboSelection.comboBlock.fill(0xFF);
    restoreSelectionFromBlock();
    EXPECT_EQ(comboSelection.selectedCount, 0);

    // Only the ids are replaced; addresses and lengths stay 0xFF throughout, and the entries are
    // still accepted.
    for (int entry = 0; entry < kMaxSequences; ++entry) {
        SetEntryId(entry, static_cast<std::uint16_t>(100 + entry));
    }
    restoreSelectionFromBlock();
    ASSERT_EQ(comboSelection.selectedCount, kMaxSequences);
    EXPECT_EQ(comboSelection.selectedIds[17], 117u);
}

} // namespace
