// The Left Handed Mode editor: three check boxes that swap whole groups of buttons, and the slot's
// three-byte record they stand for.
#pragma once

#include "editors/EditorPanel.h"

namespace editors {

// The editor's hooks, as the editor table calls them; the record is the slot's Left Handed record.
void buildLeftHandedEditor(int slot);
void drawLeftHandedEditor();
void commitLeftHandedEditor(int slot);

inline constexpr FeatureEditor kLeftHandedEditor = {
    .build = buildLeftHandedEditor, .draw = drawLeftHandedEditor, .commit = commitLeftHandedEditor};

} // namespace editors
