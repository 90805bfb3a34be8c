// Reads the combo library's text source and writes the library block.
//
// The source, one field a line (data/ComboLibrary.txt describes it for its editors):
//   game: TITLE          starts a game
//   notes: TEXT          the game's notes
//   combo ID: NAME       starts a combo of the game above; ID in decimal or 0x hex, 1 to 0xFFFE
//   note: TEXT           the combo's note (none: an empty note)
//   steps: NOTATION      the combo's sequence (SequenceNotation.h)
//   | TEXT               continues the field above: a new line of a note, more steps of a sequence
// Lines starting with '#' and blank lines are skipped.
#include "LibrarySource.h"

#include <charconv>
#include <set>

#include "SequenceNotation.h"

namespace combolib {

namespace {

// Turns the text into games in memory, and games into a flat byte block. ReadLibrarySource cuts
// the text into lines and feeds them in order to a Reader, which remembers the open combo and the
// field a '|' line would extend. A combo's steps are gathered as text and compiled only when the
// next combo, the next game or the end of the source closes it; only then does it join its game.
// The first error stops the reading. BuildLibraryBlock does no checks of its own and writes the
// games in the order given.
constexpr std::uint32_t kMaxComboId = 0xFFFE; // the controller keeps 16 bits, and 0xFFFF means none

enum class Field { None, Notes, Note, Steps };

// The result is a view into the same text, not a copy. Text of blanks alone gives an empty view.
std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// substr stops at the end of the text, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The tool and the controller draw single-byte printable characters only.
bool Printable(std::string_view text) {
    // Bytes from 0x80 up fail whether char is signed (they are below 0x20) or unsigned (above
    // 0x7E). Tabs fail too.
    for (const char character : text) {
        if (character != '\n' && (character < 0x20 || character > 0x7E)) {
            return false;
        }
    }
    return true;
}

// "0x1F" gives 31. The end test refuses trailing characters as in "12a", and a bare "0x" fails
// because no digits are left. id may be changed even when the result is false, as with 70000.
bool ParseId(std::string_view text, std::uint32_t& id) {
    int base = 10;
    if (StartsWith(text, "0x") || StartsWith(text, "0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    const auto [end, result] = std::from_chars(text.data(), text.data() + text.size(), id, base);
    return result == std::errc() && end == text.data() + text.size() && !text.empty() && id >= 1 &&
           id <= kMaxComboId;
}

// Line takes the lines one after another and Finish follows the last; after a false neither may be
// called again. Games and error are held by reference and must outlive the reader.
class Reader {
public:
    Reader(std::vector<SourceGame>& games, std::string& error) : games(games), error(error) {}

    bool Line(std::string_view line) {
        // Skipped lines count too, so messages carry the line's true place in the source.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::string_view content = Trim(line);
        if (content.empty() || content[0] == '#') {
            return true;
        }
        if (content[0] == '|') {
            // Drops the bar and at most one space, so further indentation survives. A bar alone
            // passes on an empty text, which adds an empty line to a note.
            return Continue(content.substr(content.size() > 1 && content[1] == ' ' ? 2 : 1));
        }
        if (StartsWith(content, "game:")) {
            // The open combo is closed first because FinishCombo files it under the last game in
            // the list. If that fails, its message stands and no game is started.
            return FinishCombo() && StartGame(Trim(content.substr(5)));
        }
        if (StartsWith(content, "notes:")) {
            return SetNotes(Trim(content.substr(6)));
        }
        if (StartsWith(content, "combo ")) {
            return FinishCombo() && StartCombo(content.substr(6));
        }
        if (StartsWith(content, "note:")) {
            return SetNote(Trim(content.substr(5)));
        }
        if (StartsWith(content, "steps:")) {
            return SetSteps(Trim(content.substr(6)));
        }
        return Fail("expected game:, notes:, combo, note:, steps: or a '|' line");
    }

    // The last combo has no following line to close it.
    bool Finish() { return FinishCombo(); }

private:
    bool StartGame(std::string_view title) {
        if (title.empty() || !Printable(title)) {
            return Fail("a game needs a title of printable characters");
        }
        games.push_back({std::string(title), {}, {}});
        // Ids are unique within a game only; two games may both have a combo 5.
        comboIds.clear();
        notesSeen = false;
        field = Field::None;
        return true;
    }

    bool SetNotes(std::string_view text) {
        // comboOpen covers the game's first combo while it is still being read and not yet in the
        // list.
        if (games.empty() || comboOpen || !games.back().combos.empty() || notesSeen) {
            return Fail("notes: belongs once to a game, before its combos");
        }
        notesSeen = true;
        field = Field::Notes;
        return AppendText(games.back().notes, text, false);
    }

    bool StartCombo(std::string_view rest) {
        if (games.empty()) {
            return Fail("a combo before any game");
        }
        // Only the first colon separates, so "12: Jump: high" is combo 12 named "Jump: high".
        const std::size_t colon = rest.find(':');
        std::uint32_t id = 0;
        if (colon == std::string_view::npos || !ParseId(Trim(rest.substr(0, colon)), id)) {
            return Fail("a combo is written 'combo ID: NAME', ID from 1 to 0xFFFE");
        }
        if (!comboIds.insert(id).second) {
            return Fail("the game already has a combo with this id");
        }
        const std::string_view name = Trim(rest.substr(colon + 1));
        if (name.empty() || !Printable(name)) {
            return Fail("a combo needs a name of printable characters");
        }
        combo = SourceCombo{id, std::string(name), {}, {}};
        comboOpen = true;
        noteSeen = false;
        steps.clear();
        // Line numbers start at 1, so 0 can mean that no steps: line has been seen.
        stepsLine = 0;
        field = Field::None;
        return true;
    }

    bool SetNote(std::string_view text) {
        if (!comboOpen || noteSeen || stepsLine != 0) {
            return Fail("note: belongs once to a combo, before its steps");
        }
        noteSeen = true;
        field = Field::Note;
        return AppendText(combo.note, text, false);
    }

    bool SetSteps(std::string_view text) {
        if (!comboOpen || stepsLine != 0) {
            return Fail("steps: belongs once to a combo");
        }
        stepsLine = lineNumber;
        field = Field::Steps;
        // Kept uncompiled, since '|' lines may still add to it.
        steps = text;
        return true;
    }

    bool Continue(std::string_view text) {
        switch (field) {
        case Field::Notes:
            return AppendText(games.back().notes, text, true);
        case Field::Note:
            return AppendText(combo.note, text, true);
        case Field::Steps:
            // The space keeps the last step of one line from running into the first of the next.
            steps += ' ';
            steps += text;
            return true;
        case Field::None:
            break;
        }
        return Fail("a '|' line continues nothing");
    }

    // The check comes before the change, so refused text leaves the target as it was. "first"
    // continued by "| second" becomes "first\nsecond".
    bool AppendText(std::string& target, std::string_view text, bool newLine) {
        if (!Printable(text)) {
            return Fail("texts hold printable characters only");
        }
        if (newLine) {
            target += '\n';
        }
        target += text;
        return true;
    }

    // Does nothing and succeeds when no combo is open, so callers need not ask first.
    bool FinishCombo() {
        if (!comboOpen) {
            return true;
        }
        comboOpen = false;
        field = Field::None;
        if (stepsLine == 0) {
            return Fail("the combo '" + combo.name + "' has no steps:");
        }
        std::string message;
        if (!CompileSequence(steps, combo.sequence, message)) {
            error = "line " + std::to_string(stepsLine) + ": " + message + " of the steps of '" + combo.name +
                    "'";
            return false;
        }
        // The moved-from combo is not read again before StartCombo assigns a new one.
        games.back().combos.push_back(std::move(combo));
        return true;
    }

    bool Fail(const std::string& message) {
        error = "line " + std::to_string(lineNumber) + ": " + message;
        return false;
    }

    std::vector<SourceGame>& games;
    std::string& error;
    int lineNumber = 0;
    Field field = Field::None;
    bool notesSeen = false;
    std::set<std::uint32_t> comboIds;
    bool comboOpen = false;
    bool noteSeen = false;
    SourceCombo combo;
    std::string steps;
    int stepsLine = 0;
};

// Least significant byte first: 258 is written as 02 01 00 00. Only the low 32 bits are kept.
void PutLe32(std::vector<std::uint8_t>& block, std::size_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        block.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

// A zero ends the text. Texts from Reader cannot hold one, as Printable refuses it.
void PutText(std::vector<std::uint8_t>& block, std::string_view text) {
    block.insert(block.end(), text.begin(), text.end());
    block.push_back(0);
}

void PutTag(std::vector<std::uint8_t>& block, std::string_view tag) {
    block.insert(block.end(), tag.begin(), tag.end());
}

} // namespace

// On failure, games keeps what was complete up to the error, so the caller must go by the result.
// On success, error is left untouched.
bool ReadLibrarySource(std::string_view text, std::vector<SourceGame>& games, std::string& error) {
    games.clear();
    Reader reader(games, error);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (!reader.Line(text.substr(0, end))) {
            return false;
        }
        // A last line without a newline takes all the rest; a newline at the very end adds no
        // extra line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return reader.Finish();
}

// No games give 8 bytes, the tag and a zero count. A combo named "Jab" with an empty note and a
// 5-byte sequence takes 4 + 4 + 1 + 4 + 5 = 18.
std::vector<std::uint8_t> BuildLibraryBlock(const std::vector<SourceGame>& games) {
    std::vector<std::uint8_t> block;
    PutTag(block, "VOMB");
    PutLe32(block, games.size());
    for (const SourceGame& game : games) {
        PutTag(block, "GAME");
        PutText(block, game.title);
        PutText(block, game.notes);
        PutTag(block, "DATA");
        PutLe32(block, game.combos.size());
        for (const SourceCombo& combo : game.combos) {
            PutLe32(block, combo.id);
            PutText(block, combo.name);
            PutText(block, combo.note);
            // The sequence has no terminator, so its length goes first.
            PutLe32(block, combo.sequence.size());
            block.insert(block.end(), combo.sequence.begin(), combo.sequence.end());
        }
    }
    return block;
}

} // namespace combolib
