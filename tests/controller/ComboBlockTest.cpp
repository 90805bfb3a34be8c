// The combo block built from the selection, and a selection restored as ids completed from the library.
#include "controller/ComboBlock.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "controller/ComboSelection.h"
#include "core/ByteOrder.h"

namespace {

// Checks that buildComboBlock lays out eighteen eight-byte directory entries followed by the
// sequences packed end to end, and that ResolveSelectedCombos first turns bare ids into complete
// entries. The tests fill the shared comboSelection, either whole through Select or with ids that
// LookUp completes from a small library, then read the directory back through DirectoryEntry. The
// selection holds pointers into these combos, so a combo has to outlive the use of the selection
// made from it. SetUp empties the library and the counter but not comboSelection, which the tests
// expect to find with a count of zero.
struct LibraryCombo {
    std::vector<std::uint8_t> sequence;
    std::string name;
    std::string game;
};

// A small library for the lookup hook.
std::map<std::uint32_t, LibraryCombo>& Library() {
    // A map keeps its elements in place when others are added, so the pointers LookUp hands out
    // hold until that entry is changed or the library is cleared.
    static std::map<std::uint32_t, LibraryCombo> library;
    return library;
}
int lookups = 0;

// Hands out pointers into the library instead of copies. An unknown id still counts as a lookup,
// returns false and leaves the four outputs untouched.
bool LookUp(std::uint32_t id, std::uint32_t& length, const std::uint8_t*& data, const char*& name,
            const char*& gameName) {
    ++lookups;
    const auto found = Library().find(id);
    if (found == Library().end()) {
        return false;
    }
    length = static_cast<std::uint32_t>(found->second.sequence.size());
    data = found->second.sequence.data();
    name = found->second.name.c_str();
    gameName = found->second.game.c_str();
    return true;
}

// Bytes count up from `first` and wrap after 255, so neighbouring sequences with different starts
// can be told apart in the block.
std::vector<std::uint8_t> Sequence(std::size_t length, std::uint8_t first) {
    std::vector<std::uint8_t> sequence(length);
    for (std::size_t i = 0; i < length; ++i) {
        sequence[i] = static_cast<std::uint8_t>(first + i);
    }
    return sequence;
}

// Appends a complete entry at the current count, as if the user had picked the combo. It copies
// pointers only and does not check the count against kMaxSequences, so a caller adds at most
// eighteen.
void Select(std::uint32_t id, const LibraryCombo& combo) {
    const int entry = comboSelection.selectedCount++;
    comboSelection.selectedIds[entry] = id;
    comboSelection.selectedLengths[entry] = static_cast<std::uint32_t>(combo.sequence.size());
    comboSelection.selectedData[entry] = combo.sequence.data();
    comboSelection.selectedNames[entry] = combo.name.c_str();
    comboSelection.selectedGameNames[entry] = combo.game.c_str();
}

struct Entry {
    std::uint32_t address;
    std::uint16_t length;
    std::uint16_t id;
    bool operator==(const Entry&) const = default;
};
// Decodes one entry from the raw block: a 32-bit address, then the 16-bit length at byte 4 and the
// 16-bit id at byte 6, little-endian. Entry 1 therefore starts at byte 8 and has its id at byte
// 14.
Entry DirectoryEntry(int entry) {
    const std::size_t at = entry * kComboEntrySize;
    return {core::ReadLe32(comboSelection.comboBlock.data(), at),
            core::ReadLe16(comboSelection.comboBlock.data(), at + 4),
            core::ReadLe16(comboSelection.comboBlock.data(), at + 6)};
}

class ComboBlockTest : public testing::Test {
protected:
    void SetUp() override {
        Library().clear();
        lookups = 0;
    }
    // Clearing the library leaves dangling what LookUp stored in the selection, so the hook goes
    // first and the selection's data must not be read afterwards.
    void TearDown() override {
        SetComboLookup(nullptr);
        Library().clear();
    }
};

TEST_F(ComboBlockTest, DirectoryAndPackedSequences) {
    comboSelection.comboBlock.fill(0xAB); // an older block: what lies after the last sequence is left alone
    const LibraryCombo first{Sequence(100, 1), "First", "Game"};
    const LibraryCombo second{Sequence(20, 200), "Second", "Game"};
    Select(0x12345, first); // the directory keeps the low 16 bits of an id
    Select(9, second);
    buildComboBlock(comboSelection);

    // The eighteen entries take 144 bytes (0x90), so the first sequence has an address ending in
    // 0x090. The second follows its 100 bytes directly, at 0x275090 + 0x64 = 0x2750F4, and ends at
    // block byte 244 + 20 = 264.
    EXPECT_EQ(DirectoryEntry(0), (Entry{0x275090, 100, 0x2345}));
    EXPECT_EQ(DirectoryEntry(1), (Entry{0x2750F4, 20, 9}));
    for (int entry = 2; entry < kMaxSequences; ++entry) {
        EXPECT_EQ(DirectoryEntry(entry), (Entry{0, 0, 0})) << entry;
    }
    EXPECT_TRUE(
        std::equal(first.sequence.begin(), first.sequence.end(), comboSelection.comboBlock.begin() + 144));
    EXPECT_TRUE(
        std::equal(second.sequence.begin(), second.sequence.end(), comboSelection.comboBlock.begin() + 244));
    EXPECT_EQ(comboSelection.comboBlock[264], 0xAB);
    EXPECT_EQ(comboSelection.comboBlock.back(), 0xAB);
}

TEST_F(ComboBlockTest, FullBlockOfEighteenFillsTheCapacityExactly) {
    // Filled completely before the first Select: growing the vector moves the combos, and the text
    // of a short string may live inside the moved object, which would leave the selected name
    // pointers dangling.
    std::vector<LibraryCombo> combos;
    for (int i = 0; i < kMaxSequences; ++i) {
        // 17 sequences of 447 bytes and one of 449: 8048 in all.
        combos.push_back({Sequence(i == 17 ? 449 : 447, static_cast<std::uint8_t>(i)), "C", "G"});
    }
    for (int i = 0; i < kMaxSequences; ++i) {
        Select(static_cast<std::uint32_t>(i + 1), combos[i]);
    }
    buildComboBlock(comboSelection);
    EXPECT_EQ(DirectoryEntry(17), (Entry{0x275090 + 17 * 447, 449, 18}));
    EXPECT_TRUE(std::equal(combos[17].sequence.begin(), combos[17].sequence.end(),
                           comboSelection.comboBlock.end() - 449));
}

TEST_F(ComboBlockTest, RestoredIdsAreCompletedFromTheLibraryAndUnknownOnesDropped) {
    Library()[7] = {Sequence(30, 7), "Seven", "Game A"};
    Library()[11] = {Sequence(12, 11), "Eleven", "Game B"};
    SetComboLookup(LookUp);
    comboSelection.selectedCount = 3;
    comboSelection.selectedIds[0] = 7;
    comboSelection.selectedIds[1] = 9;
    comboSelection.selectedIds[2] = 11;

    // Id 9 is missing from the library, so 11 moves down from position 2 to 1 and the freed last
    // position is cleared.
    ResolveSelectedCombos(comboSelection);
    ASSERT_EQ(comboSelection.selectedCount, 2);
    EXPECT_EQ(comboSelection.selectedIds[0], 7u);
    EXPECT_EQ(comboSelection.selectedIds[1], 11u);
    EXPECT_EQ(comboSelection.selectedLengths[1], 12u);
    EXPECT_EQ(comboSelection.selectedData[1], Library()[11].sequence.data());
    EXPECT_STREQ(comboSelection.selectedNames[0], "Seven");
    EXPECT_STREQ(comboSelection.selectedGameNames[1], "Game B");
    EXPECT_EQ(comboSelection.selectedIds[2], 0u);
    EXPECT_EQ(comboSelection.selectedData[2], nullptr);

    buildComboBlock(comboSelection);
    EXPECT_EQ(DirectoryEntry(0), (Entry{0x275090, 30, 7}));
    EXPECT_EQ(DirectoryEntry(1), (Entry{0x275090 + 30, 12, 11}));
    EXPECT_EQ(DirectoryEntry(2), (Entry{0, 0, 0}));
}

TEST_F(ComboBlockTest, ResolutionKeepsCompleteEntriesAndNeedsALookup) {
    const LibraryCombo chosen{Sequence(5, 1), "Chosen", "Game"};
    Select(3, chosen);
    comboSelection.selectedIds[1] = 4; // only an id
    comboSelection.selectedCount = 2;

    EXPECT_FALSE(ResolveSelectedCombos(comboSelection)) << "no lookup installed: the id cannot be completed";
    ASSERT_EQ(comboSelection.selectedCount, 2) << "and the selection is kept for a later write";
    EXPECT_EQ(comboSelection.selectedIds[1], 4u);

    SetComboLookup(LookUp);
    // Dropping an unknown id still counts as success; false came above from the missing lookup,
    // with the selection left as it was.
    EXPECT_TRUE(ResolveSelectedCombos(comboSelection));
    ASSERT_EQ(comboSelection.selectedCount, 1) << "the library does not hold id 4";
    EXPECT_EQ(comboSelection.selectedData[0], chosen.sequence.data());
    EXPECT_EQ(lookups, 1) << "only the incomplete entry is looked up";
}

TEST_F(ComboBlockTest, ResolvedSequencesBeyondTheCapacityAreDropped) {
    Library()[1] = {Sequence(8000, 0), "Big", "G"};
    Library()[2] = {Sequence(49, 0), "Too much", "G"};
    Library()[3] = {Sequence(48, 0), "Fits", "G"};
    SetComboLookup(LookUp);
    comboSelection.selectedCount = 3;
    comboSelection.selectedIds[0] = 1;
    comboSelection.selectedIds[1] = 2;
    comboSelection.selectedIds[2] = 3;
    // After the 8000 bytes of id 1, 48 of the 8048 are left. The 49 bytes of id 2 do not fit and
    // are dropped, yet the scan goes on and id 3 fills the block exactly.
    ResolveSelectedCombos(comboSelection);
    ASSERT_EQ(comboSelection.selectedCount, 2);
    EXPECT_EQ(comboSelection.selectedIds[1], 3u);
    buildComboBlock(comboSelection);
    EXPECT_EQ(DirectoryEntry(1), (Entry{0x275090 + 8000, 48, 3}));
}

} // namespace
