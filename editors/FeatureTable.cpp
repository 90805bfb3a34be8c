// The feature table, indexed by FeatureId.
#include "editors/FeatureTable.h"

#include <array>

#include "data/SpriteIds.h"

namespace editors {

namespace {

// Holds the fixed texts, sprite numbers and single-slot flag of each feature, and turns either a
// slot's feature code or a FeatureId into a row of that table. A code is first range-checked and
// then shifted down by kFirstFeatureCode to become the row index, while a FeatureId is used as the
// index directly. The rows must therefore stand in FeatureId order, since the lookups go by
// position alone. The table is constant and lives for the whole run, so pointers and references to
// its rows stay valid.
const std::array<FeatureInfo, kFeatureCount> kFeatures = {{
    {"Combo Sequences", data::SPRITE_TITLE_COMBO_SEQUENCES, data::SPRITE_ICON_COMBO_SEQUENCES,
     "The Combo Sequences feature allows you to assign a sequence of pre-programmed controller commands to a "
     "single button.\n \nYou can select which sequences to use from the list provided.",
     true},
    {"Sniper Mode", data::SPRITE_TITLE_SNIPER_MODE, data::SPRITE_ICON_SNIPER_MODE,
     "You can use the Sniper Mode feature to fine tune the X & Y Axis of the left and right analog sticks.\n "
     "\nYou can then activate this feature in game to allow you more precise aiming in first-person games.",
     false},
    {"Rapid Fire", data::SPRITE_TITLE_RAPID_FIRE, data::SPRITE_ICON_RAPID_FIRE,
     "Using the Rapid Fire feature you can adjust the repeat rate at which your controller buttons will fire "
     "when held.\n  \nUse the slider to pick the rate that works best depending on the game you want to play",
     false},
    {"Low Recoil", data::SPRITE_TITLE_LOW_RECOIL, data::SPRITE_ICON_LOW_RECOIL,
     "The Low Recoil feature allows you to adjust the strength of the rumble motors in your controller.",
     false},
    {"Button Remapping", data::SPRITE_TITLE_BUTTON_REMAPPING, data::SPRITE_ICON_BUTTON_REMAPPING,
     "Using the Button Remapping feature allows you to simply and easily change which each button on your "
     "controller does.\n  \nMake changes just for fun or use this feature to 'copy' the control method from "
     "one game to another and play the game the way YOU want!",
     false},
    {"Reverse Y-Axis", data::SPRITE_TITLE_REVERSE_Y_AXIS, data::SPRITE_ICON_REVERSE_Y_AXIS,
     "Use the Y-Axis reverse feature to invert the Y-Axis (up and down) on either the left or right analog "
     "stick.\n \nThis is useful in first-person or flying games that don't provide this functionality.",
     true},
    {"Analog Sensitivity", data::SPRITE_TITLE_ANALOG_SENSITIVITY, data::SPRITE_ICON_ANALOG_SENSITIVITY,
     "You can adjust the sensitivity of both the left and right analog sticks and also the left and right "
     "triggers.\n \nThis will allow you to fine tune the settings to a level that is comfortable for you!",
     false},
    {"Left Handed Mode", data::SPRITE_TITLE_LEFT_HANDED_MODE, data::SPRITE_ICON_LEFT_HANDED_MODE,
     "Left handed mode allows you to swap over the main groups of buttons for left handed players.\n \nYou "
     "can choose to swap;\n        * DPad buttons <-> Square, Circle, Triangle, Cross\n        * Left & "
     "Right "
     "Analog Sticks\n        * Left & Right Triggers (and bumper buttons)",
     true},
    {"Custom Image", data::SPRITE_TITLE_CUSTOM_IMAGE, data::SPRITE_ICON_CUSTOM_IMAGE,
     "Use the custom image feature to upload your own image to be displayed on the controller screen.\n "
     "\nThe "
     "images can be either PNG or JPG format files but they must be at least 160 pixels across by 128 pixels "
     "high.",
     true},
    {"Auto Fire", data::SPRITE_TITLE_AUTO_FIRE, data::SPRITE_ICON_AUTO_FIRE,
     "The Auto Fire feature provides the same functionality as Rapid Fire except that you don't even have to "
     "press a button.\n  \nBeating the game has never been easier!",
     false},
}};

} // namespace

// Tests a half-open range: with codes starting at 200 and ten features, 200 and 209 pass while 199
// and 210 fail. FeatureOfCode relies on this test for its bounds, so a looser range here would let
// it index outside the table.
bool IsFeatureCode(int featureCode) {
    return featureCode >= kFirstFeatureCode && featureCode < kFirstFeatureCode + kFeatureCount;
}

const FeatureInfo* FeatureOfCode(int featureCode) {
    // The subtraction turns the code into a row index, so 203 becomes 3 and finds Low Recoil. The
    // test comes first, so an unknown code yields nullptr, which a caller must rule out before
    // reading the row.
    return IsFeatureCode(featureCode) ? &kFeatures[featureCode - kFirstFeatureCode] : nullptr;
}

// Indexes without a range check, so id must be a real feature; a raw slot code goes through
// FeatureOfCode instead.
const FeatureInfo& Feature(FeatureId id) {
    return kFeatures[id];
}

} // namespace editors
