// The Reverse Y-Axis editor: two check boxes over the reversal bits of the slot's activation byte.
#pragma once

#include "editors/EditorPanel.h"

namespace editors {

void buildReverseYAxisEditor(int slot);
void drawReverseYAxisEditor();
void commitReverseYAxisEditor(int slot);

inline constexpr FeatureEditor kReverseYAxisEditor = {buildReverseYAxisEditor, drawReverseYAxisEditor,
                                                      commitReverseYAxisEditor, nullptr};

} // namespace editors
