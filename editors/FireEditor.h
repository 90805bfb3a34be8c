// The Rapid Fire and Auto Fire editor: a twelve-button grid and a rate slider over the slot's fire record.
#pragma once

#include "editors/EditorPanel.h"

namespace editors {

enum class FireFeature { RapidFire, AutoFire };

template <FireFeature feature> void buildFireEditor(int slot);
template <FireFeature feature> void drawFireEditor();
template <FireFeature feature> void commitFireEditor(int slot);
// Settles the rate knob on the nearest of its eight steps, halves going up, in every frame no press holds it.
void snapRateSlider(int buttons, int x, int y);

extern template void buildFireEditor<FireFeature::RapidFire>(int);
extern template void buildFireEditor<FireFeature::AutoFire>(int);
extern template void drawFireEditor<FireFeature::RapidFire>();
extern template void drawFireEditor<FireFeature::AutoFire>();
extern template void commitFireEditor<FireFeature::RapidFire>(int);
extern template void commitFireEditor<FireFeature::AutoFire>(int);

inline constexpr FeatureEditor kRapidFireEditor = {buildFireEditor<FireFeature::RapidFire>,
                                                   drawFireEditor<FireFeature::RapidFire>,
                                                   commitFireEditor<FireFeature::RapidFire>, snapRateSlider};
inline constexpr FeatureEditor kAutoFireEditor = {buildFireEditor<FireFeature::AutoFire>,
                                                  drawFireEditor<FireFeature::AutoFire>,
                                                  commitFireEditor<FireFeature::AutoFire>, snapRateSlider};

} // namespace editors
