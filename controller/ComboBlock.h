// The combo block the controller keeps its sequences in, built from the combo selection.
#pragma once

#include <cstdint>

#include "controller/ComboSelection.h"

// Finds a combo of the library by id. The library sits above this folder, so the application installs it.
using ComboLookup = bool (*)(std::uint32_t id, std::uint32_t& length, const std::uint8_t*& data,
                             const char*& name, const char*& gameName);
// nullptr (the start-up value) resolves nothing.
void SetComboLookup(ComboLookup lookup);

// A selection restored from the controller knows only ids. Fills the length, sequence and names of every
// entry that lacks them from the lookup and drops the entries the library does not hold, or whose sequence
// would not fit in the block, keeping the order of the rest; afterwards every entry carries its sequence and
// names. Without a lookup nothing can be completed: an incomplete selection is then left as it is and the
// result is false, because writing it would replace the controller's sequences with empty entries.
bool ResolveSelectedCombos(ComboSelection& selection);

// Fills the selection's comboBlock: directory entries, then the sequences packed in selection order.
void buildComboBlock(ComboSelection& selection);
