// The combo library walk over any block: it never reads past the block (the input is a copy exactly as long
// as the block), every table entry points inside it, every text ends inside it, and the tables hold exactly
// the games and combos a careful walk of the same bytes reaches.
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "core/ByteOrder.h"
#include "core/Log.h"
#include "data/BuiltinAssets.h"
#include "online/ComboLibrary.h"

namespace {

constexpr std::size_t kWord = 4;
constexpr const char* kDamaged = "Combo library damaged: the block ends";

// What a walk that checks every step against the end reaches: a game counts once its record is whole up to
// its combo count, a combo once it is whole.
struct Reachable {
    std::vector<std::size_t> combosPerGame;
    bool whole = false; // every counted record was there
    std::size_t end = 0;
};

class Walk {
public:
    Walk(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    bool Word(std::uint32_t& value) {
        if (size - at < kWord) {
            return false;
        }
        value = core::ReadLe32(data, at);
        at += kWord;
        return true;
    }
    bool Text() {
        while (at < size && data[at] != 0) {
            ++at;
        }
        if (at == size) {
            return false;
        }
        ++at;
        return true;
    }
    bool Skip(std::size_t bytes) {
        if (size - at < bytes) {
            return false;
        }
        at += bytes;
        return true;
    }
    std::size_t Position() const { return at; }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

Reachable WalkCarefully(const std::uint8_t* data, std::size_t size) {
    Reachable reachable;
    Walk walk(data, size);
    std::uint32_t games = 0;
    if (!walk.Skip(kWord) || !walk.Word(games)) {
        return reachable;
    }
    for (std::uint32_t game = 0; game < games; ++game) {
        std::uint32_t combos = 0;
        if (!walk.Skip(kWord) || !walk.Text() || !walk.Text() || !walk.Skip(kWord) || !walk.Word(combos)) {
            return reachable;
        }
        reachable.combosPerGame.push_back(0);
        for (std::uint32_t combo = 0; combo < combos; ++combo) {
            std::uint32_t length = 0;
            if (!walk.Skip(kWord) || !walk.Text() || !walk.Text() || !walk.Word(length) ||
                !walk.Skip(length)) {
                return reachable;
            }
            ++reachable.combosPerGame.back();
        }
    }
    reachable.whole = true;
    reachable.end = walk.Position();
    return reachable;
}

// A text that starts inside the block and ends there.
bool TextInside(const char* text, const std::uint8_t* data, std::size_t size) {
    const auto* start = reinterpret_cast<const std::uint8_t*>(text);
    if (text == nullptr || start < data || start >= data + size) {
        return false;
    }
    return std::memchr(start, 0, static_cast<std::size_t>(data + size - start)) != nullptr;
}

bool BytesInside(const std::uint8_t* bytes, std::uint32_t length, const std::uint8_t* data,
                 std::size_t size) {
    return bytes != nullptr && bytes >= data && bytes <= data + size &&
           length <= static_cast<std::size_t>(data + size - bytes);
}

// A block of the first games of the built-in library, each with at most `combos` of its combos: the
// library's own bytes, with the counts rewritten.
fuzz::Bytes BuiltInPart(const ComboLibrary& library, const data::Bytes& block, std::size_t games,
                        std::size_t combos) {
    const auto offset = [&](const void* pointer) {
        return static_cast<std::size_t>(static_cast<const std::uint8_t*>(pointer) - block.data());
    };
    fuzz::Bytes part(block.begin(), block.begin() + 2 * kWord);
    core::WriteLe32(part.data(), kWord, static_cast<std::uint32_t>(games));
    for (std::size_t index = 0; index < games; ++index) {
        const ComboGame& game = library.games[index];
        // The game's record up to its combos: tag, title, notes, tag, count.
        const std::size_t start = offset(game.title) - kWord;
        const std::size_t notesEnd = offset(game.notes) + std::strlen(game.notes) + 1;
        part.insert(part.end(), block.begin() + start, block.begin() + notesEnd + 2 * kWord);
        const std::size_t kept = std::min(combos, game.combos.size());
        core::WriteLe32(part.data(), part.size() - kWord, static_cast<std::uint32_t>(kept));
        for (std::size_t n = 0; n < kept; ++n) {
            const Combo& combo = game.combos[n];
            part.insert(part.end(), block.begin() + offset(combo.name) - kWord,
                        block.begin() + offset(combo.sequence) + combo.length);
        }
    }
    return part;
}

} // namespace

void fuzz::MakeSeeds(Seeds& seeds) {
    const data::Bytes block = data::ComboLibraryBlock();
    ComboLibrary library;
    library.Load(block);
    seeds.Add("one-game-one-combo.vomb", BuiltInPart(library, block, 1, 1));
    seeds.Add("two-games-three-combos.vomb", BuiltInPart(library, block, 2, 3));
    seeds.Add("three-games-no-combos.vomb", BuiltInPart(library, block, 3, 0));
    fuzz::Bytes cut = BuiltInPart(library, block, 2, 2);
    cut.resize(cut.size() - 5);
    seeds.Add("cut-in-a-sequence.vomb", cut);
    library.Free();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    core::ResetLog();
    core::StartLogCapture();
    ComboLibrary library;
    const std::size_t walked = library.Load({data, size});
    const std::vector<std::string> log = core::CapturedLogLines();
    ORVIX_FUZZ_RULE(walked <= size);

    if (size == 0 || data[0] == 0) {
        ORVIX_FUZZ_RULE(library.GameCount() == 0 && walked == 0 && log.empty());
        return 0;
    }
    const Reachable reachable = WalkCarefully(data, size);
    ORVIX_FUZZ_RULE(library.games.size() == reachable.combosPerGame.size());
    for (std::size_t index = 0; index < library.games.size(); ++index) {
        const ComboGame& game = library.games[index];
        ORVIX_FUZZ_RULE(game.combos.size() == reachable.combosPerGame[index]);
        ORVIX_FUZZ_RULE(TextInside(game.title, data, size) && TextInside(game.notes, data, size));
        for (const Combo& combo : game.combos) {
            ORVIX_FUZZ_RULE(combo.game == &game && combo.reserved == 0);
            ORVIX_FUZZ_RULE(TextInside(combo.name, data, size) && TextInside(combo.note, data, size));
            ORVIX_FUZZ_RULE(BytesInside(combo.sequence, combo.length, data, size));
        }
    }
    // A whole block is walked to its last record without a word; a damaged one says so once.
    if (reachable.whole) {
        ORVIX_FUZZ_RULE(walked == reachable.end && log.empty());
    } else {
        ORVIX_FUZZ_RULE(log.size() == 1 && log[0].rfind(kDamaged, 0) == 0);
    }
    library.Free();
    ORVIX_FUZZ_RULE(library.GameCount() == 0);
    return 0;
}
