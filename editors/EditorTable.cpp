// The feature editors the framework reaches by FeatureId. Each editor fills its own row with its build,
// draw, commit and extra-input hook; a row left empty opens the standard OK / Cancel panel.
#include "editors/ButtonRemapEditor.h"
#include "editors/EditorPanel.h"
#include "editors/LeftHandedEditor.h"

namespace editors {

extern const std::array<FeatureEditor, kFeatureCount> kBuiltinEditors;

const std::array<FeatureEditor, kFeatureCount> kBuiltinEditors = {{
    {}, // Combo Sequences
    {}, // Sniper Mode
    {}, // Rapid Fire
    {}, // Low Recoil
    // Button Remapping
    {.build = buildRemapEditor,
     .draw = drawRemapEditor,
     .commit = commitRemapEditor,
     .extraInput = remapEditorInput,
     .close = closeRemapEditor},
    {}, // Reverse Y-Axis
    {}, // Analog Sensitivity
    // Left Handed Mode
    {.build = buildLeftHandedEditor, .draw = drawLeftHandedEditor, .commit = commitLeftHandedEditor},
    {}, // Custom Image
    {}, // Auto Fire
}};

} // namespace editors
