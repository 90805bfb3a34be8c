// The ten features a slot can hold: their names, title sprites, palette icons and help texts.
#pragma once

#include "core/FeatureCodes.h"

namespace editors {

// The screens name the features as editors::FEATURE_...
using ::FeatureId;
using enum ::FeatureId;
using ::kFeatureCount;
using ::kFirstFeatureCode;

struct FeatureInfo {
    const char* name;
    int titleSprite;
    int iconSprite;
    const char* helpText;
    // May stand in only one slot at a time.
    bool singleSlot;
};

// The feature of a slot's feature code, or nullptr for a code outside 200 to 209.
const FeatureInfo* FeatureOfCode(int featureCode);
const FeatureInfo& Feature(FeatureId id);
bool IsFeatureCode(int featureCode);

} // namespace editors
