// Restoring the combo selection from the directory of a combo block read from the controller.
#include "controller/ComboSelection.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/ByteOrder.h"

namespace {

void SetEntryId(int entry, std::uint16_t id) {
    core::WriteLe16(comboBlock.data(), entry * kComboEntrySize + kComboEntryIdOffset, id);
}

std::vector<std::uint32_t> SelectedIds() {
    return {selectedIds, selectedIds + selectedCount};
}

class ComboSelectionTest : public testing::Test {
protected:
    void TearDown() override { ResetComboSelection(); }
};

TEST_F(ComboSelectionTest, EmptyAndErasedEntriesAreSkipped) {
    // Whatever the selection held before is gone, names and lengths included.
    static const std::uint8_t sequence[3] = {1, 2, 3};
    selectedCount = 3;
    selectedIds[0] = selectedIds[1] = selectedIds[2] = 44;
    selectedLengths[0] = 3;
    selectedData[0] = sequence;
    selectedNames[0] = "Old";
    activeCount = 3;
    activeBytes = 3;

    SetEntryId(0, 7);
    SetEntryId(1, 0);
    SetEntryId(2, 0xFFFF);
    SetEntryId(3, 9);
    restoreSelectionFromBlock();
    EXPECT_EQ(SelectedIds(), (std::vector<std::uint32_t>{7, 9}));
    EXPECT_EQ(selectedIds[2], 0u);
    EXPECT_EQ(selectedLengths[0], 0u);
    EXPECT_EQ(selectedData[0], nullptr);
    EXPECT_EQ(selectedNames[0], nullptr);
    EXPECT_EQ(activeCount, 0);
    EXPECT_EQ(activeBytes, 0);
}

TEST_F(ComboSelectionTest, ErasedFlashAndAFullDirectory) {
    comboBlock.fill(0xFF);
    restoreSelectionFromBlock();
    EXPECT_EQ(selectedCount, 0);

    for (int entry = 0; entry < kMaxSequences; ++entry) {
        SetEntryId(entry, static_cast<std::uint16_t>(100 + entry));
    }
    restoreSelectionFromBlock();
    ASSERT_EQ(selectedCount, kMaxSequences);
    EXPECT_EQ(selectedIds[17], 117u);
}

} // namespace
