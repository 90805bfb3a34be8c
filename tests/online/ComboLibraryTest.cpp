// The combo library's walk over its block: the built-in block, empty and odd blocks, damaged blocks, and
// looking combos up by id.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "LibrarySource.h"
#include "core/Log.h"
#include "data/BuiltinAssets.h"
#include "online/ComboLibrary.h"

namespace {

using combolib::SourceCombo;
using combolib::SourceGame;

class ComboLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { core::StartLogCapture(); }

    ComboLibrary library;
};

bool Inside(const void* pointer, const std::vector<std::uint8_t>& block, std::size_t length = 1) {
    const auto* byte = static_cast<const std::uint8_t*>(pointer);
    return byte >= block.data() && byte + length <= block.data() + block.size();
}

// Three games: two combos, none, one.
std::vector<SourceGame> SmallLibrary() {
    return {{"Alpha", "First\nnotes", {{0x700, "One", "a note", {1, 2, 3}}, {0x701, "Two", "", {9}}}},
            {"Empty", "", {}},
            {"Gamma", "g", {{0x900, "Three", "n", std::vector<std::uint8_t>(20, 7)}}}};
}

} // namespace

TEST_F(ComboLibraryTest, TheBuiltInBlockIsWalkedToItsLastByte) {
    const data::Bytes block = data::ComboLibraryBlock();
    EXPECT_EQ(library.Load(block), block.size());
    EXPECT_EQ(block.size(), 148063u);
    ASSERT_EQ(library.GameCount(), 16);
    int combos = 0;
    std::uint32_t shortest = 0xFFFFFFFF;
    std::uint32_t longest = 0;
    for (int index = 0; index < library.GameCount(); ++index) {
        const ComboGame& game = library.games[index];
        ASSERT_FALSE(game.combos.empty());
        std::set<std::uint32_t> ids;
        for (std::size_t n = 0; n < game.combos.size(); ++n) {
            const Combo& combo = game.combos[n];
            // Each game counts up from its own base with a shared second byte.
            EXPECT_EQ(combo.id, ((0x07u + index) << 8) + n);
            EXPECT_EQ(combo.game, &game);
            EXPECT_NE(combo.note, nullptr);
            EXPECT_EQ(combo.reserved, 0u);
            EXPECT_EQ(combo.sequence[combo.length - 1], 0) << "every sequence closes with its end step";
            shortest = std::min(shortest, combo.length);
            longest = std::max(longest, combo.length);
            ++combos;
        }
    }
    EXPECT_EQ(combos, 518);
    EXPECT_EQ(shortest, 15u);
    EXPECT_EQ(longest, 954u);
    EXPECT_EQ(library.games[0].combos[0].id, 0x700u);
}

TEST_F(ComboLibraryTest, TablesPointIntoTheBlock) {
    const std::vector<std::uint8_t> block = combolib::BuildLibraryBlock(SmallLibrary());
    EXPECT_EQ(library.Load(block), block.size());
    ASSERT_EQ(library.GameCount(), 3);
    const ComboGame& alpha = library.games[0];
    EXPECT_STREQ(alpha.title, "Alpha");
    EXPECT_STREQ(alpha.notes, "First\nnotes");
    ASSERT_EQ(alpha.combos.size(), 2u);
    EXPECT_TRUE(Inside(alpha.title, block));
    EXPECT_TRUE(Inside(alpha.combos[0].sequence, block, 3));
    EXPECT_EQ(alpha.combos[0].sequence[2], 3);
    // An empty note is an empty text, not a missing one.
    ASSERT_NE(alpha.combos[1].note, nullptr);
    EXPECT_STREQ(alpha.combos[1].note, "");
    EXPECT_TRUE(Inside(alpha.combos[1].note, block));
    // The game without combos has no table, and the next game follows its count directly.
    EXPECT_TRUE(library.games[1].combos.empty());
    EXPECT_STREQ(library.games[2].title, "Gamma");
    EXPECT_EQ(library.games[2].combos[0].id, 0x900u);
    EXPECT_EQ(library.games[2].combos[0].game, &library.games[2]);
    EXPECT_TRUE(core::CapturedLogLines().empty());
}

TEST_F(ComboLibraryTest, AFirstByteOfZeroIsAnEmptyLibrary) {
    std::vector<std::uint8_t> block = combolib::BuildLibraryBlock(SmallLibrary());
    block[0] = 0;
    EXPECT_EQ(library.Load(block), 0u);
    EXPECT_EQ(library.GameCount(), 0);
    EXPECT_EQ(library.Load({}), 0u);
    EXPECT_EQ(library.GameCount(), 0);
}

TEST_F(ComboLibraryTest, TheTagsAreSkippedNotCompared) {
    std::vector<std::uint8_t> block = combolib::BuildLibraryBlock(SmallLibrary());
    block[1] = 'X';
    block[8] = 'Q'; // the first "GAME"
    EXPECT_EQ(library.Load(block), block.size());
    EXPECT_EQ(library.GameCount(), 3);
}

// Every cut of the block, from inside the header to its last byte: the walk never reads past the end
// (the copy is exactly as long as the cut, so the address sanitizer sees any read beyond it), keeps only
// whole records, and logs that the block was damaged.
TEST_F(ComboLibraryTest, ATruncatedBlockStopsAtItsEnd) {
    const std::vector<std::uint8_t> whole = combolib::BuildLibraryBlock(SmallLibrary());
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        core::ResetLog();
        core::StartLogCapture();
        const std::vector<std::uint8_t> block(whole.begin(),
                                              whole.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_LE(library.Load(block), cut);
        EXPECT_LE(library.GameCount(), 3);
        for (const ComboGame& game : library.games) {
            EXPECT_TRUE(Inside(game.title, block));
            EXPECT_TRUE(Inside(game.notes, block));
            for (const Combo& combo : game.combos) {
                EXPECT_TRUE(Inside(combo.name, block));
                EXPECT_TRUE(Inside(combo.note, block));
                EXPECT_TRUE(Inside(combo.sequence, block, combo.length));
            }
        }
        ASSERT_EQ(core::CapturedLogLines().size(), 1u);
        EXPECT_EQ(core::CapturedLogLines()[0].rfind("Combo library damaged: the block ends in", 0), 0u);
    }
}

TEST_F(ComboLibraryTest, ACutInsideAComboKeepsTheCombosBeforeIt) {
    const std::vector<std::uint8_t> whole = combolib::BuildLibraryBlock(SmallLibrary());
    // Cut in the middle of the second combo's name: the first game keeps its first combo only.
    const std::size_t secondName = std::string(whole.begin(), whole.end()).find("Two");
    const std::vector<std::uint8_t> block(whole.begin(),
                                          whole.begin() + static_cast<std::ptrdiff_t>(secondName + 1));
    library.Load(block);
    ASSERT_EQ(library.GameCount(), 1);
    ASSERT_EQ(library.games[0].combos.size(), 1u);
    EXPECT_STREQ(library.games[0].combos[0].name, "One");
    EXPECT_EQ(core::CapturedLogLines(),
              std::vector<std::string>{"Combo library damaged: the block ends inside game 1"});
}

// A game cut inside the tag after its notes is dropped, however many bytes the cut leaves: the game table
// is sized from whole records, so keeping such a game made the outcome depend on the cut's length.
TEST_F(ComboLibraryTest, AGameCutBeforeItsComboCountIsDropped) {
    const std::vector<std::uint8_t> whole = combolib::BuildLibraryBlock(SmallLibrary());
    const std::string text(whole.begin(), whole.end());
    const std::pair<std::string, int> cuts[] = {{"Alpha", 0}, {"Empty", 1}, {"Gamma", 2}};
    for (const auto& [title, kept] : cuts) {
        SCOPED_TRACE(title);
        core::ResetLog();
        core::StartLogCapture();
        const std::size_t notes = text.find(title + '\0') + title.size() + 1;
        const std::size_t cut = text.find('\0', notes) + 1 + 2;
        library.Load(
            std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_EQ(library.GameCount(), kept);
        EXPECT_EQ(core::CapturedLogLines().size(), 1u);
    }
}

TEST_F(ComboLibraryTest, AnImplausibleCountAllocatesNoMoreThanTheBlockCouldHold) {
    std::vector<std::uint8_t> block = combolib::BuildLibraryBlock(SmallLibrary());
    block[4] = block[5] = block[6] = block[7] = 0xFF; // four billion games
    library.Load(block);
    EXPECT_EQ(library.GameCount(), 3);
    EXPECT_LE(library.games.capacity(), block.size() / 14);
}

TEST_F(ComboLibraryTest, LookUpFindsTheFirstComboWithTheId) {
    std::vector<SourceGame> games = SmallLibrary();
    games[2].combos.push_back({0x701, "Twin", "", {5, 5}});
    const std::vector<std::uint8_t> block = combolib::BuildLibraryBlock(games);
    comboLibrary.Load(block);
    std::uint32_t length = 0;
    const std::uint8_t* data = nullptr;
    const char* name = nullptr;
    const char* gameName = nullptr;
    ASSERT_TRUE(LookUpLibraryCombo(0x701, length, data, name, gameName));
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(data, comboLibrary.games[0].combos[1].sequence);
    EXPECT_STREQ(name, "Two");
    EXPECT_STREQ(gameName, "Alpha");
    EXPECT_FALSE(LookUpLibraryCombo(0x702, length, data, name, gameName));
    comboLibrary.Free();
    EXPECT_FALSE(LookUpLibraryCombo(0x701, length, data, name, gameName));
}
