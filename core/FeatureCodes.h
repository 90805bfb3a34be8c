// The ten features a slot can hold, by id. A slot stores its feature as a code, kFirstFeatureCode + the id;
// the configuration image, the writer, the editors and the screens all go by these.
#pragma once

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

constexpr int FeatureCode(FeatureId feature) {
    return kFirstFeatureCode + feature;
}
