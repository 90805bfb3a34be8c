// The ten features a slot can hold: their names, title sprites, palette icons and help texts.
#pragma once

namespace editors {

// A slot stores 200 + FeatureId.
enum FeatureId : int {
    FEATURE_COMBO_SEQUENCES = 0,
    FEATURE_SNIPER_MODE = 1,
    FEATURE_RAPID_FIRE = 2,
    FEATURE_LOW_RECOIL = 3,
    FEATURE_BUTTON_REMAPPING = 4,
    FEATURE_REVERSE_Y_AXIS = 5,
    FEATURE_ANALOG_SENSITIVITY = 6,
    FEATURE_LEFT_HANDED_MODE = 7,
    FEATURE_CUSTOM_IMAGE = 8,
    FEATURE_AUTO_FIRE = 9,
};

inline constexpr int kFeatureCount = 10;
inline constexpr int kFirstFeatureCode = 200;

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
