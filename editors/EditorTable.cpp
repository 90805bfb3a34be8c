// The feature editors the framework reaches by FeatureId. Each editor fills its own row with its build,
// draw, commit and extra-input hook; a row left empty opens the standard OK / Cancel panel.
#include "editors/CustomImageEditor.h"
#include "editors/EditorPanel.h"

namespace editors {

extern const std::array<FeatureEditor, kFeatureCount> kBuiltinEditors;

const std::array<FeatureEditor, kFeatureCount> kBuiltinEditors = {{
    {}, // Combo Sequences
    {}, // Sniper Mode
    {}, // Rapid Fire
    {}, // Low Recoil
    {}, // Button Remapping
    {}, // Reverse Y-Axis
    {}, // Analog Sensitivity
    {}, // Left Handed Mode
    {buildCustomImage, drawCustomImage, commitCustomImage, panCustomPicture}, // Custom Image
    {}, // Auto Fire
}};

} // namespace editors
