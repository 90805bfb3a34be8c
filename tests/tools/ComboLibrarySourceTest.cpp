// The combo library compiler: the sequence notation's bytes, the text source's fields, and the faults it
// names with their line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LibrarySource.h"
#include "SequenceNotation.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the compiler through tables that pair an input with its exact bytes or its error text.
// Good notation goes through Compiled, and faulty input through CompileError or SourceError; each
// starts from empty outputs and uses EXPECT, since a function that returns a value cannot use
// ASSERT. A longer text is also read into games and then built into the binary block, which is
// checked in pieces.
Bytes Compiled(const std::string& notation) {
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(combolib::CompileSequence(notation, bytes, error)) << notation << ": " << error;
    return bytes;
}

// If the notation is wrongly accepted, the failure is recorded here and the caller still gets
// whatever error text there is.
std::string CompileError(const std::string& notation) {
    Bytes bytes;
    std::string error;
    EXPECT_FALSE(combolib::CompileSequence(notation, bytes, error)) << notation;
    return error;
}

// The same for a whole library text, where the message also carries a line number.
std::string SourceError(const std::string& text) {
    std::vector<combolib::SourceGame> games;
    std::string error;
    EXPECT_FALSE(combolib::ReadLibrarySource(text, games, error)) << text;
    return error;
}

} // namespace

TEST(SequenceNotation, StepsCompileToTheirBytes) {
    struct Case {
        const char* notation;
        Bytes bytes;
    };
    // The first byte tells the kind of step: 1 a wait, 2 buttons, 3 the left stick, 4 the right, 5
    // both, 6 a tap. Ticks follow except for a tap, then two bytes of button bits except for a
    // wait, then x and y as signed bytes, so -100 is 0x9C. DOWN+RIGHT is 0x02 | 0x08 = 0x0A.
    // Groups are written out in full: the nested one gives twice 3 + 3 + 2 bytes, and the closing
    // zero makes 17.
    const Case cases[] = {
        {"_/10", {0x01, 10, 0x00}},
        {"UP/1", {0x02, 1, 0x01, 0x00, 0x00}},
        {"DOWN+RIGHT/3", {0x02, 3, 0x0A, 0x00, 0x00}},
        {"START+BACK/255", {0x02, 255, 0x00, 0xC0, 0x00}},
        {"A!", {0x06, 0x10, 0x00, 0x00}},
        {"LB+RB+LT+RT!", {0x06, 0x00, 0x0F, 0x00}},
        {"L(100,-100)+A/6", {0x03, 6, 0x10, 0x00, 100, 0x9C, 0x00}},
        {"R(-1,0)/2", {0x04, 2, 0x00, 0x00, 0xFF, 0x00, 0x00}},
        {"L(0,50)+R(50,0)+LS+RS/4", {0x05, 4, 0x00, 0x30, 0, 50, 50, 0, 0x00}},
        {"[X! _/4]*2 Y!", {0x06, 0x40, 0x00, 0x01, 4, 0x06, 0x40, 0x00, 0x01, 4, 0x06, 0x80, 0x00, 0x00}},
        {"[[B!]*2 _/1]*2", {0x06, 0x20, 0, 0x06, 0x20, 0, 0x01, 1, 0x06, 0x20, 0, 0x06, 0x20, 0, 0x01, 1, 0}},
        {"  A/2\n  B/2 ", {0x02, 2, 0x10, 0x00, 0x02, 2, 0x20, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Compiled(c.notation), c.bytes) << c.notation;
    }
}

TEST(SequenceNotation, FaultsAreNamed) {
    struct Case {
        const char* notation;
        const char* error;
    };
    const Case cases[] = {
        {"", "a sequence needs at least one step"},
        {"Q/3", "unknown button 'Q'"},
        {"A/0", "a step ends in '/1' to '/255' ticks, or '!' for a tap"},
        {"A/256", "a step ends in '/1' to '/255' ticks, or '!' for a tap"},
        {"A", "a step ends in '/1' to '/255' ticks, or '!' for a tap"},
        {"L(101,0)/2", "stick coordinates run from -100 to 100"},
        {"L(1)/2", "a stick is written L(x,y) or R(x,y)"},
        {"L(1,1)+L(2,2)/2", "a stick placed twice in one step"},
        {"L(1,1)!", "a tap takes buttons only"},
        {"[A!", "'[' without its ']'"},
        {"[A!]", "a group needs its count, ']*1' to ']*255'"},
        {"[A!]*0", "a group needs its count, ']*1' to ']*255'"},
        {"[]*2", "an empty group"},
        {"A! ]", "unexpected ']'"},
        {"+A/2", "a step must name a button, a stick or '_'"},
    };
    for (const Case& c : cases) {
        // Only the start must match, because a message may go on to give the column.
        EXPECT_EQ(CompileError(c.notation).rfind(c.error, 0), 0u)
            << c.notation << ": " << CompileError(c.notation);
    }
    // Columns count from 1 and the report points just past the name: Q is the fifth character, so
    // it says 6.
    EXPECT_EQ(CompileError("A/2 Q/3"), "unknown button 'Q' at column 6");
}

TEST(LibrarySource, FieldsAndContinuationLines) {
    // One text covers the accepted variations: comments, blank lines, a carriage return before the
    // newline, and ids in hexadecimal or decimal.
    const std::string text = "# a comment\n"
                             "game: Alpha Arena\n"
                             "notes: first line\n"
                             "    | second line\n"
                             "    |\n"
                             "\n"
                             "combo 0x700: Rising Talon\r\n"
                             "note: quick\n"
                             "steps: DOWN/3\n"
                             "    | A!\n"
                             "combo 1793: Quiet One\n"
                             "steps: _/2\n"
                             "game: Empty Hall\n"
                             "game: Third\n"
                             "combo 0x700: Same Id Elsewhere\n"
                             "steps: B!\n";
    std::vector<combolib::SourceGame> games;
    std::string error;
    ASSERT_TRUE(combolib::ReadLibrarySource(text, games, error)) << error;
    // The count must hold before the games are indexed below.
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[0].title, "Alpha Arena");
    // Continuations are joined by newlines without their indent and bar. The bare bar adds an
    // empty line, hence the newline at the end.
    EXPECT_EQ(games[0].notes, "first line\nsecond line\n");
    ASSERT_EQ(games[0].combos.size(), 2u);
    EXPECT_EQ(games[0].combos[0].id, 0x700u);
    EXPECT_EQ(games[0].combos[0].name, "Rising Talon");
    EXPECT_EQ(games[0].combos[0].note, "quick");
    // The steps and their continuation form one sequence, with the line break acting as a space:
    // four bytes for DOWN/3, three for A! and the closing zero.
    EXPECT_EQ(games[0].combos[0].sequence, (Bytes{0x02, 3, 0x02, 0x00, 0x06, 0x10, 0x00, 0x00}));
    // Decimal 1793 is 0x701.
    EXPECT_EQ(games[0].combos[1].id, 0x701u);
    EXPECT_EQ(games[0].combos[1].note, "");
    EXPECT_TRUE(games[1].combos.empty());
    // An id has to be unique only within its game, so the first game's 0x700 does not clash.
    EXPECT_EQ(games[2].combos[0].id, 0x700u);

    const Bytes block = combolib::BuildLibraryBlock(games);
    const std::string asText(block.begin(), block.end());
    // The expected strings contain zero bytes, so each is given its length; without it the text
    // would end at the first zero.
    EXPECT_EQ(asText.substr(0, 8), std::string("VOMB\x03\0\0\0", 8));
    EXPECT_EQ(asText.substr(8, 16), std::string("GAMEAlpha Arena\0", 16));
    // Name and note each end in a zero. The sequence length follows as four bytes, lowest first,
    // and is 8 here, closing zero included.
    EXPECT_NE(asText.find(std::string("Rising Talon\0quick\0\x08\0\0\0", 23)), std::string::npos);
    // A game without notes or combos still writes its empty notes as a lone zero, then DATA and
    // four zero bytes. The length of 34 takes in the literal's own final zero, which ends the
    // title Third.
    EXPECT_NE(asText.find(std::string("GAMEEmpty Hall\0\0DATA\0\0\0\0GAMEThird", 34)), std::string::npos);
}

TEST(LibrarySource, FaultsNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"combo 0x700: Early\nsteps: A!\n", "line 1: a combo before any game"},
        {"game: G\ncombo 0: Zero\nsteps: A!\n",
         "line 2: a combo is written 'combo ID: NAME', ID from 1 to 0xFFFE"},
        {"game: G\ncombo 0xFFFF: Erased\nsteps: A!\n",
         "line 2: a combo is written 'combo ID: NAME', ID from 1 to 0xFFFE"},
        {"game: G\ncombo 0x700 Missing colon\n",
         "line 2: a combo is written 'combo ID: NAME', ID from 1 to 0xFFFE"},
        {"game: G\ncombo 5: A\nsteps: A!\ncombo 5: B\nsteps: B!\n",
         "line 4: the game already has a combo with this id"},
        {"game: G\ncombo 5: A\nnote: n\n\ngame: H\n", "line 5: the combo 'A' has no steps:"},
        {"game: G\ncombo 5: A\nsteps: A!\n  | Z!\n",
         "line 3: unknown button 'Z' at column 5 of the steps of 'A'"},
        {"game: G\ncombo 5: A\nsteps: A!\nnote: late\n",
         "line 4: note: belongs once to a combo, before its steps"},
        {"game: G\ncombo 5: A\nsteps: A!\nnotes: late\n",
         "line 4: notes: belongs once to a game, before its combos"},
        {"game:\n", "line 1: a game needs a title of printable characters"},
        {"game: G\xE9\n", "line 1: a game needs a title of printable characters"},
        {"| orphan\n", "line 1: a '|' line continues nothing"},
        {"game: G\nname: x\n", "line 2: expected game:, notes:, combo, note:, steps: or a '|' line"},
    };
    for (const Case& c : cases) {
        // The whole message must match here, line number included.
        EXPECT_EQ(SourceError(c.text), c.error) << c.text;
    }
}
