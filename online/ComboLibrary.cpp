// Indexes the combo library block in place, never reading past its end.
#include "online/ComboLibrary.h"

#include <algorithm>
#include <cstring>

#include "core/ByteOrder.h"
#include "core/Log.h"
#include "core/StateReset.h"

ComboLibrary comboLibrary;

namespace {

const core::StateReset resetLibrary(core::ResetStage::State, [] { comboLibrary.Free(); });

constexpr std::size_t kTagBytes = 4;
constexpr std::size_t kCountBytes = 4;
// The smallest records: two tags, two empty texts and a count; an id, two empty texts and a length.
constexpr std::size_t kMinGameRecordBytes = 2 * kTagBytes + 2 + kCountBytes;
constexpr std::size_t kMinComboRecordBytes = kCountBytes + 2 + kCountBytes;

// Reads the block from the front; every read that would pass the end fails and leaves the position alone.
class BlockReader {
public:
    explicit BlockReader(std::span<const std::uint8_t> block) : block(block) {}

    bool Skip(std::size_t bytes) {
        if (bytes > Remaining()) {
            return false;
        }
        position += bytes;
        return true;
    }

    bool Word(std::uint32_t& value) {
        if (kCountBytes > Remaining()) {
            return false;
        }
        value = core::ReadLe32(block.data(), position);
        position += kCountBytes;
        return true;
    }

    bool Text(const char*& text) {
        const auto* start = block.data() + position;
        const void* terminator = std::memchr(start, 0, Remaining());
        if (terminator == nullptr) {
            return false;
        }
        text = reinterpret_cast<const char*>(start);
        position = static_cast<const std::uint8_t*>(terminator) - block.data() + 1;
        return true;
    }

    bool Bytes(std::uint32_t length, const std::uint8_t*& bytes) {
        if (length > Remaining()) {
            return false;
        }
        bytes = block.data() + position;
        position += length;
        return true;
    }

    std::size_t Remaining() const { return block.size() - position; }
    std::size_t Position() const { return position; }

private:
    std::span<const std::uint8_t> block;
    std::size_t position = 0;
};

// A count read from a damaged block may be anything: tables are never made larger than the records that
// the rest of the block could hold.
std::size_t PlausibleCount(std::uint32_t count, std::size_t remaining, std::size_t minRecordBytes) {
    return std::min<std::size_t>(count, remaining / minRecordBytes);
}

bool ReadCombo(BlockReader& reader, const ComboGame& game, Combo& combo) {
    combo.game = &game;
    combo.reserved = 0;
    return reader.Word(combo.id) && reader.Text(combo.name) && reader.Text(combo.note) &&
           reader.Word(combo.length) && reader.Bytes(combo.length, combo.sequence);
}

// Reads a game record up to its combo count; false when the block ends first.
bool ReadGameHeader(BlockReader& reader, ComboGame& game, std::uint32_t& comboCount) {
    return reader.Skip(kTagBytes) && reader.Text(game.title) && reader.Text(game.notes) &&
           reader.Skip(kTagBytes) && reader.Word(comboCount);
}

// Reads the combos of a game whose header was read; false when the block ended inside them, keeping the
// combos read whole.
bool ReadGameCombos(BlockReader& reader, ComboGame& game, std::uint32_t comboCount) {
    game.combos.reserve(PlausibleCount(comboCount, reader.Remaining(), kMinComboRecordBytes));
    for (std::uint32_t index = 0; index < comboCount; ++index) {
        Combo combo;
        if (!ReadCombo(reader, game, combo)) {
            return false;
        }
        game.combos.push_back(combo);
    }
    return true;
}

} // namespace

std::size_t ComboLibrary::Load(std::span<const std::uint8_t> block) {
    Free();
    if (block.empty() || block[0] == 0) {
        return 0;
    }
    BlockReader reader(block);
    std::uint32_t gameCount = 0;
    if (!reader.Skip(kTagBytes) || !reader.Word(gameCount)) {
        core::LogLine("Combo library damaged: the block ends in its header");
        return reader.Position();
    }
    // Reserved up front and never grown past it: the combos point at their games.
    games.reserve(PlausibleCount(gameCount, reader.Remaining(), kMinGameRecordBytes));
    for (std::uint32_t index = 0; index < gameCount; ++index) {
        // A game is kept only once its record is whole up to its combo count: every kept game then took at
        // least the smallest record's bytes, so the table reserved above always has room for it.
        ComboGame header;
        std::uint32_t comboCount = 0;
        if (games.size() == games.capacity() || !ReadGameHeader(reader, header, comboCount)) {
            core::LogLine("Combo library damaged: the block ends inside game %u", index + 1);
            break;
        }
        ComboGame& game = games.emplace_back(header);
        if (!ReadGameCombos(reader, game, comboCount)) {
            core::LogLine("Combo library damaged: the block ends inside game %u", index + 1);
            break;
        }
    }
    return reader.Position();
}

void ComboLibrary::Free() {
    for (ComboGame& game : games) {
        game.combos.clear();
        game.combos.shrink_to_fit();
    }
    games.clear();
    games.shrink_to_fit();
}

bool LookUpLibraryCombo(std::uint32_t id, std::uint32_t& length, const std::uint8_t*& data, const char*& name,
                        const char*& gameName) {
    for (const ComboGame& game : comboLibrary.games) {
        for (const Combo& combo : game.combos) {
            if (combo.id == id) {
                length = combo.length;
                data = combo.sequence;
                name = combo.name;
                gameName = game.title;
                return true;
            }
        }
    }
    return false;
}
