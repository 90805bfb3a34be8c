// The combo library's text source (data/ComboLibrary.txt): read into games and combos, and written as the
// library block the tool embeds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace combolib {

struct SourceCombo {
    std::uint32_t id = 0;
    std::string name;
    std::string note; // empty when the source gives none
    std::vector<std::uint8_t> sequence;
};

struct SourceGame {
    std::string title;
    std::string notes;
    std::vector<SourceCombo> combos;
};

// Reads the source text. On a fault returns false with "line N: what is wrong".
bool ReadLibrarySource(std::string_view text, std::vector<SourceGame>& games, std::string& error);

// The block: "VOMB", game count, then per game "GAME", title, notes, "DATA", combo count and per combo id,
// name, note, sequence length and sequence; counts 32-bit little-endian, texts NUL-terminated.
std::vector<std::uint8_t> BuildLibraryBlock(const std::vector<SourceGame>& games);

} // namespace combolib
