// The combo block the controller keeps its sequences in, built from the combo selection.
#pragma once

#include <cstdint>

// Finds a combo of the library by id. The library sits above this folder, so the application installs it.
using ComboLookup = bool (*)(std::uint32_t id, std::uint32_t& length, const std::uint8_t*& data,
                             const char*& name, const char*& gameName);
// nullptr (the start-up value) resolves nothing.
void SetComboLookup(ComboLookup lookup);

// A selection restored from the controller knows only ids. Fills the length, sequence and names of every
// entry that lacks them from the lookup and drops the entries it cannot fill, or whose sequence would not
// fit in the block, keeping the order of the rest. Afterwards every entry carries its sequence and names.
void ResolveSelectedCombos();

// Fills comboBlock from the selection: directory entries, then the sequences packed in selection order.
void buildComboBlock();
