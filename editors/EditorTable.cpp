// The feature editors the framework reaches by FeatureId. Each editor fills its own row with its build,
// draw, commit, extra-input and close hooks; a row left empty opens the standard OK / Cancel panel.
#include "editors/AxisScaleEditor.h"
#include "editors/ButtonRemapEditor.h"
#include "editors/ComboEditor.h"
#include "editors/CustomImageEditor.h"
#include "editors/EditorPanel.h"
#include "editors/FireEditor.h"
#include "editors/LeftHandedEditor.h"
#include "editors/LowRecoilEditor.h"
#include "editors/ReverseYAxisEditor.h"

namespace editors {

extern const std::array<FeatureEditor, kFeatureCount> kBuiltinEditors;

const std::array<FeatureEditor, kFeatureCount> kBuiltinEditors = {{
    kComboSequencesEditor,
    kSniperModeEditor,
    kRapidFireEditor,
    kLowRecoilEditor,
    kButtonRemapEditor,
    kReverseYAxisEditor,
    kAnalogSensitivityEditor,
    kLeftHandedEditor,
    kCustomImageEditor,
    kAutoFireEditor,
}};

} // namespace editors
