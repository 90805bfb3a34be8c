// Compiles the sequence notation (SequenceNotation.h) into the controller's step bytes.
#include "SequenceNotation.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace combolib {

namespace {

// A one-pass recursive-descent parser that appends bytes as it reads, with no tree in between. Run
// calls Steps, which loops over Item; Item hands a plain step to Step, or calls Steps again for a
// bracketed group. They all share the read position and the caller's byte vector. A false result
// passes straight up with the message already set, and bytes appended so far are not taken back.
constexpr std::uint8_t kEndStep = 0x00;
constexpr std::uint8_t kReleaseStep = 0x01;
constexpr std::uint8_t kHoldStep = 0x02;
constexpr std::uint8_t kHoldLeftStickStep = 0x03;
constexpr std::uint8_t kHoldRightStickStep = 0x04;
constexpr std::uint8_t kHoldBothSticksStep = 0x05;
constexpr std::uint8_t kTapStep = 0x06;
constexpr int kMaxTicks = 255;
constexpr int kMaxStickTravel = 100;
constexpr int kMaxRepeat = 255;

// A name's index is its bit in the mask, so reordering the list changes the compiled bytes.
// Sixteen names fill the 16-bit mask exactly.
constexpr std::array<std::string_view, 16> kButtonNames = {
    "UP", "DOWN", "LEFT", "RIGHT", "A", "B", "X", "Y", "LB", "RB", "LT", "RT", "LS", "RS", "BACK", "START"};

// The placed flag tells a stick written as L(0,0) from one not mentioned: the first selects a
// longer step code even though it is centred.
struct Stick {
    bool placed = false;
    int x = 0;
    int y = 0;
};

// Keeps references to the caller's vector and message and a view of the text, so it must not
// outlive them. CompileSequence makes one for a single Run.
class Compiler {
public:
    Compiler(std::string_view text, std::vector<std::uint8_t>& out, std::string& message)
        : notation(text), bytes(out), error(message) {}

    bool Run() {
        // The vector may already hold other data, so "no steps" is judged by growth from here, not
        // by emptiness.
        const std::size_t start = bytes.size();
        if (!Steps(0)) {
            return false;
        }
        SkipSpaces();
        // Steps stops at the end of the text or at a ']', so anything left at this level is a ']'
        // that no group opened.
        if (position < notation.size()) {
            return Fail("unexpected ']'");
        }
        if (bytes.size() == start) {
            return Fail("a sequence needs at least one step");
        }
        bytes.push_back(kEndStep);
        return true;
    }

private:
    // Steps up to the end of the text, or up to the ']' that closes a group (left unread).
    bool Steps(int depth) {
        // Spaces between steps are skipped but not required: "X!Y!" is two taps. Inside a step
        // they are not skipped, so "A + B/3" fails after the A.
        SkipSpaces();
        while (position < notation.size() && notation[position] != ']') {
            if (!Item(depth)) {
                return false;
            }
            SkipSpaces();
        }
        return true;
    }

    // Needs an unread character at position; the loop in Steps checks that before each call.
    bool Item(int depth) {
        if (notation[position] != '[') {
            return Step();
        }
        ++position;
        const std::size_t groupStart = bytes.size();
        if (!Steps(depth + 1)) {
            return false;
        }
        if (!Accept(']')) {
            return Fail("'[' without its ']'");
        }
        if (bytes.size() == groupStart) {
            return Fail("an empty group");
        }
        int repeat = 0;
        if (!Accept('*') || !Number(repeat) || repeat < 1 || repeat > kMaxRepeat) {
            return Fail("a group needs its count, ']*1' to ']*255'");
        }
        // Copied out first, because inserting a vector's own range into itself would use iterators
        // that the growth invalidates. The first pass is already in place, so the loop adds repeat
        // - 1 copies. Inner groups are expanded by now: "[[X!]*2 _/4]*3" gives (2 * 3 + 2) * 3 =
        // 24 bytes.
        const std::vector<std::uint8_t> group(bytes.begin() + static_cast<std::ptrdiff_t>(groupStart),
                                              bytes.end());
        for (int copy = 1; copy < repeat; ++copy) {
            bytes.insert(bytes.end(), group.begin(), group.end());
        }
        return true;
    }

    bool Step() {
        // Taken before any button is read, so '_' cannot be combined with buttons or sticks.
        if (Accept('_')) {
            int ticks = 0;
            if (!Ticks(ticks)) {
                return false;
            }
            bytes.insert(bytes.end(), {kReleaseStep, static_cast<std::uint8_t>(ticks)});
            return true;
        }
        std::uint16_t buttons = 0;
        Stick left;
        Stick right;
        do {
            if (!Part(buttons, left, right)) {
                return false;
            }
        } while (Accept('+'));
        if (Accept('!')) {
            // The tap code is followed by the mask alone and has no bytes for a stick position.
            if (left.placed || right.placed) {
                return Fail("a tap takes buttons only");
            }
            bytes.push_back(kTapStep);
            PushMask(buttons);
            return true;
        }
        int ticks = 0;
        if (!Ticks(ticks)) {
            return false;
        }
        // The code fixes how many bytes follow, so it must agree with the stick loop below, left
        // before right. "L(100,0)+A/6" becomes 03 06 10 00 64 00: code, ticks, mask with bit 4
        // set, x and y.
        const std::uint8_t code = left.placed && right.placed ? kHoldBothSticksStep
                                  : left.placed               ? kHoldLeftStickStep
                                  : right.placed              ? kHoldRightStickStep
                                                              : kHoldStep;
        bytes.insert(bytes.end(), {code, static_cast<std::uint8_t>(ticks)});
        PushMask(buttons);
        for (const Stick* stick : {&left, &right}) {
            if (stick->placed) {
                // Stored as two's complement: -100 becomes 0x9C.
                bytes.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(stick->x)));
                bytes.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(stick->y)));
            }
        }
        return true;
    }

    // Takes the longest run of letters and digits as one word, so "LB" is never read as the stick
    // L. Names are case-sensitive, and naming a button twice just sets the same bit again.
    bool Part(std::uint16_t& buttons, Stick& left, Stick& right) {
        const std::size_t start = position;
        while (position < notation.size() && std::isalnum(static_cast<unsigned char>(notation[position]))) {
            ++position;
        }
        const std::string_view word = notation.substr(start, position - start);
        // The word is tested first so that '(' is consumed only after L or R. A bare "L" falls
        // through to the button names and is reported as unknown.
        if ((word == "L" || word == "R") && Accept('(')) {
            Stick& stick = word == "L" ? left : right;
            if (stick.placed) {
                return Fail("a stick placed twice in one step");
            }
            if (!SignedNumber(stick.x) || !Accept(',') || !SignedNumber(stick.y) || !Accept(')')) {
                return Fail("a stick is written L(x,y) or R(x,y)");
            }
            if (std::abs(stick.x) > kMaxStickTravel || std::abs(stick.y) > kMaxStickTravel) {
                return Fail("stick coordinates run from -100 to 100");
            }
            stick.placed = true;
            return true;
        }
        for (std::size_t bit = 0; bit < kButtonNames.size(); ++bit) {
            if (word == kButtonNames[bit]) {
                buttons = static_cast<std::uint16_t>(buttons | (1u << bit));
                return true;
            }
        }
        if (word.empty()) {
            return Fail("a step must name a button, a stick or '_'");
        }
        return Fail("unknown button '" + std::string(word) + "'");
    }

    bool Ticks(int& ticks) {
        if (!Accept('/') || !Number(ticks) || ticks < 1 || ticks > kMaxTicks) {
            return Fail("a step ends in '/1' to '/255' ticks, or '!' for a tap");
        }
        return true;
    }

    bool Number(int& value) {
        const char* begin = notation.data() + position;
        const auto [end, result] = std::from_chars(begin, notation.data() + notation.size(), value);
        // from_chars accepts a leading '-', which is refused here so that only SignedNumber takes
        // a sign; "--5" therefore fails. A value too large for int also fails, and position moves
        // only on success.
        if (result != std::errc() || begin[0] == '-') {
            return false;
        }
        position += static_cast<std::size_t>(end - begin);
        return true;
    }

    bool SignedNumber(int& value) {
        const bool negative = Accept('-');
        if (!Number(value)) {
            return false;
        }
        // Number yields no negative value, so neither this negation nor the later std::abs can
        // overflow.
        value = negative ? -value : value;
        return true;
    }

    void PushMask(std::uint16_t buttons) {
        // Low byte first: START alone, bit 15, is written as 00 80.
        bytes.push_back(static_cast<std::uint8_t>(buttons & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(buttons >> 8));
    }

    bool Accept(char wanted) {
        if (position < notation.size() && notation[position] == wanted) {
            ++position;
            return true;
        }
        return false;
    }

    void SkipSpaces() {
        // The cast matters because std::isspace is undefined for negative char values.
        while (position < notation.size() && std::isspace(static_cast<unsigned char>(notation[position]))) {
            ++position;
        }
    }

    bool Fail(const std::string& message) {
        // The column counts from 1 and marks where reading stopped, not where the faulty word
        // began: "FOO/3" is reported at column 4.
        error = message + " at column " + std::to_string(position + 1);
        return false;
    }

    std::string_view notation;
    std::vector<std::uint8_t>& bytes;
    std::string& error;
    std::size_t position = 0;
};

} // namespace

bool CompileSequence(std::string_view notation, std::vector<std::uint8_t>& bytes, std::string& error) {
    return Compiler(notation, bytes, error).Run();
}

} // namespace combolib
