// The Analog Sensitivity and Sniper Mode editor: four sliders over the slot's axis scale record, which
// both features share, each feature showing its own view of it.
#pragma once

#include "editors/EditorPanel.h"

namespace editors {

// Sniper Mode scales each stick axis; Analog Sensitivity each stick as a whole, and the triggers.
enum class AxisView { SniperMode, AnalogSensitivity };

template <AxisView view> void buildAxisScaleEditor(int slot);
template <AxisView view> void drawAxisScaleEditor();
template <AxisView view> void commitAxisScaleEditor(int slot);

extern template void buildAxisScaleEditor<AxisView::SniperMode>(int);
extern template void buildAxisScaleEditor<AxisView::AnalogSensitivity>(int);
extern template void drawAxisScaleEditor<AxisView::SniperMode>();
extern template void drawAxisScaleEditor<AxisView::AnalogSensitivity>();
extern template void commitAxisScaleEditor<AxisView::SniperMode>(int);
extern template void commitAxisScaleEditor<AxisView::AnalogSensitivity>(int);

inline constexpr FeatureEditor kSniperModeEditor = {buildAxisScaleEditor<AxisView::SniperMode>,
                                                    drawAxisScaleEditor<AxisView::SniperMode>,
                                                    commitAxisScaleEditor<AxisView::SniperMode>, nullptr};
inline constexpr FeatureEditor kAnalogSensitivityEditor = {
    buildAxisScaleEditor<AxisView::AnalogSensitivity>, drawAxisScaleEditor<AxisView::AnalogSensitivity>,
    commitAxisScaleEditor<AxisView::AnalogSensitivity>, nullptr};

} // namespace editors
