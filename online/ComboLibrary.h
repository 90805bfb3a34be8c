// The combo library: the games and combos of the built-in library block, indexed in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

struct ComboGame;

struct Combo {
    std::uint32_t id = 0;
    std::uint32_t length = 0;               // sequence bytes
    const char* name = nullptr;             // inside the block
    const char* note = nullptr;             // inside the block; empty text for an empty note
    std::uint32_t reserved = 0;             // always 0
    const std::uint8_t* sequence = nullptr; // inside the block
    const ComboGame* game = nullptr;        // owning game
};

struct ComboGame {
    const char* title = nullptr; // inside the block
    const char* notes = nullptr; // inside the block
    std::vector<Combo> combos;   // empty for a game without combos
};

// Block layout, integers 32-bit little-endian, texts NUL-terminated, nothing aligned:
//   "VOMB", game count, then per game: "GAME", title, notes, "DATA", combo count,
//   then per combo: id, name, note, sequence length, sequence.
struct ComboLibrary {
    // Builds the tables over the block, which must outlive them: nothing is copied. A first byte of 0 gives
    // an empty library. The tags are skipped, not compared. A walk that would pass the block's end stops
    // there, keeping each game whose record was whole up to its combo count and the combos read whole, and
    // logs it. Returns the bytes walked.
    std::size_t Load(std::span<const std::uint8_t> block);
    // Releases the tables: each game's combos, then the games.
    void Free();

    int GameCount() const { return static_cast<int>(games.size()); }

    std::vector<ComboGame> games;
};

// The library the tool loaded at start-up.
extern ComboLibrary comboLibrary;

// Finds the first combo of comboLibrary with this id, in library order; false when it holds none. Its
// signature is the one the full update's lookup takes.
bool LookUpLibraryCombo(std::uint32_t id, std::uint32_t& length, const std::uint8_t*& data, const char*& name,
                        const char*& gameName);
