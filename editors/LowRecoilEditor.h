// The Low Recoil editor: two sliders over the strengths of the slot's rumble motors.
#pragma once

#include "editors/EditorPanel.h"

namespace editors {

void buildLowRecoilEditor(int slot);
void drawLowRecoilEditor();
void commitLowRecoilEditor(int slot);

inline constexpr FeatureEditor kLowRecoilEditor = {buildLowRecoilEditor, drawLowRecoilEditor,
                                                   commitLowRecoilEditor, nullptr};

} // namespace editors
