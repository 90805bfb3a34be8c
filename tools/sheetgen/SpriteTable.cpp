// The sprite table: one entry per sheet index, in index order.
#include "tools/sheetgen/SpriteTable.h"

#include "data/SpriteIds.h"
#include "tools/sheetgen/BoxIcons.h"
#include "tools/sheetgen/Controls.h"
#include "tools/sheetgen/Pictures.h"
#include "tools/sheetgen/Surfaces.h"

namespace sheetgen {
namespace {

// The colour number travels in the entry's last field, which DrawTile reads as its parameter along
// with the look. The table holds colours 0 to 17, each as a normal tile followed by its
// highlighted one, but not in colour order: colour 9 is at 0 and 1, colour 0 at 6 and 7. An index
// therefore can't be worked out from a colour number.
constexpr SpriteArt Tile(int colour, Look look) {
    return {"slot tile", DrawTile, nullptr, look, Glyph::None, colour};
}
// Both looks of a feature carry the same number, so the look alone tells the pair apart. In the
// table the highlighted icon directly follows the normal one, for example kAutoFire at 73 and 74.
constexpr SpriteArt Icon(int featureId, Look look) {
    return {"feature icon", DrawIcon, nullptr, look, Glyph::None, featureId};
}
// Badges have a single look, so the number in the last field is what tells one from another. They
// are not all neighbours in the table: four are at 69 to 72 and the tick is at 91, between two
// feature icons.
constexpr SpriteArt Badge(int badge) {
    return {"activation badge", DrawBadgeSprite, nullptr, Look::Plain, Glyph::None, badge};
}
// There are no words here, so the text is null and the glyph is the whole label. The order of the
// looks is left to the table: the Info button runs normal, pressed, hover, while the Cross,
// Question and Dash buttons run normal, hover, pressed.
constexpr SpriteArt WindowButton(Glyph glyph, Look look) {
    return {"window button", DrawWindowButton, nullptr, look, glyph, 0};
}
// Words and glyph are both passed on, and Glyph::None leaves a button with words alone, as HELP
// does. The message boxes' buttons are built through this helper too, so they share its draw
// function.
constexpr SpriteArt LabelButton(const char* label, Glyph glyph, Look look) {
    return {"button", DrawLabelButton, label, look, glyph, 0};
}
// A '\n' in the label splits it into lines, as in "ASSIGN\nSETTING", while "SAVE" stays on one.
// The green flag goes into the last field: 1 for the write button, 0 for the save and reset
// buttons. It must be the same in all three looks of a button.
constexpr SpriteArt StackedButton(const char* label, Glyph glyph, Look look, int green) {
    return {"command button", DrawStackedButton, label, look, glyph, green};
}
// These entries run normal, pressed, hover in the table, unlike most three-look buttons here, so
// copying a row from another button swaps the last two looks.
constexpr SpriteArt Action(Glyph glyph, Look look) {
    return {"editor button", DrawActionButton, nullptr, look, glyph, 0};
}
// The look carries the ticked state as well as the pointer state, which is why the four entries at
// 42 to 45 use Off, Hover, On and OnHover and leave the last field at 0.
constexpr SpriteArt Check(Look look) {
    return {"check box", DrawCheckBox, nullptr, look, Glyph::None, 0};
}
// Either part may be absent: arrows pass a null label with a glyph, keys such as "BACK" pass words
// with Glyph::None, and "LS" or "LT" pass both. DrawRemapIcon therefore has to cope with a null
// text.
constexpr SpriteArt Remap(const char* label, Glyph glyph) {
    return {"remap icon", DrawRemapIcon, label, Look::Plain, glyph, 0};
}
// Each key takes three entries in the order off, on, hover, starting at 158. With the keys in
// alphabetical order from A as 0, key k starts at 158 + 3 * k: BACK is 2, so its entries are 164,
// 165 and 166.
constexpr SpriteArt FireKey(const char* label, Look look) {
    return {"fire-editor button", DrawFireButton, label, look, Glyph::None, 0};
}
// The style converts to the integer parameter by itself. The position in the sheet does not follow
// the frame set number: sets 0, 1, 3 and 2 are at 114, 119, 120 and 121, so the style constant,
// not the order, ties an entry to its set.
constexpr SpriteArt Frame(FrameStyle style) {
    return {"frame source", DrawFrameSource, nullptr, Look::Plain, Glyph::None, style};
}
// The mark number runs 0 to 3 in step with the sheet, so mark m is at 138 + m, for example minus,
// which is 2, at 140.
constexpr SpriteArt Mark(int mark) {
    return {"list mark", DrawListMark, nullptr, Look::Plain, Glyph::None, mark};
}
// The message boxes' buttons: a tick beside the words that accept, a cross beside those that decline.
constexpr SpriteArt AcceptButton(const char* label, Look look) {
    // The result is an ordinary label button entry, so the assertion on the box buttons looks for
    // DrawLabelButton.
    return LabelButton(label, Glyph::Tick, look);
}
constexpr SpriteArt DeclineButton(const char* label, Look look) {
    // Only the glyph differs from an accepting button, and that glyph is what lets the assertion
    // tell NO from YES and OK.
    return LabelButton(label, Glyph::Cross, look);
}
// The kind in the last field selects the icon, and the same kBoxIcon constants are used in the
// table and in the assertions below, so the two can't drift apart through a mistyped number.
constexpr SpriteArt BoxIcon(int kind) {
    return {"message box icon", DrawBoxIcon, nullptr, Look::Plain, Glyph::None, kind};
}
// The draw function is shared with the "PLEASE WAIT" sprite, which passes 1 in the last field. The
// 0 here marks a feature title, and the assertions rely on that difference.
constexpr SpriteArt Title(const char* words) {
    return {"feature title", DrawWordSprite, words, Look::Plain, Glyph::None, 0};
}

// Feature ids of the shared drawings (0 Combo Sequences ... 9 Auto Fire) and badge numbers.
constexpr int kCombo = 0, kSniper = 1, kRapid = 2, kRecoil = 3, kRemapping = 4, kReverseY = 5, kAnalog = 6,
              kLeftHanded = 7, kCustomImage = 8, kAutoFire = 9;
// These numbers are parameters for DrawBadgeSprite, not sheet offsets. The sheet alternates white
// and orange, so entries 69 to 72 carry 0, 3, 1 and 4, and the tick's 2 comes later, at 91.
constexpr int kBadgeWhiteOne = 0, kBadgeWhiteTwo = 1, kBadgeTick = 2, kBadgeOrangeOne = 3,
              kBadgeOrangeTwo = 4;

// Short names keep the table's rows narrow. The remaining looks (Plain, Off, On and OnHover) are
// written out in full, as is Hover in the check box and fire key rows.
constexpr Look N = Look::Normal, H = Look::Hover, P = Look::Pressed, L = Look::Highlighted;

// An entry's index is simply its position, and the numbers at the right are only comments.
// Inserting or removing a row moves every later sprite, so the ids in data/SpriteIds.h have to
// move with it. A spare index keeps its row for this reason, as at 53 and 54. The table is
// constexpr so that the assertions below can read it while compiling, which means every helper
// that builds an entry must be constexpr as well.
constexpr SpriteTableArray kTable = {{
    Tile(9, N),  // 0
    Tile(9, L),  // 1
    Tile(10, N), // 2
    Tile(10, L), // 3
    Tile(16, N), // 4
    Tile(16, L), // 5
    Tile(0, N),  // 6: also every palette cell
    Tile(0, L),  // 7
    Tile(6, N),  // 8
    Tile(6, L),  // 9
    Tile(12, N), // 10
    Tile(12, L), // 11
    Tile(8, N),  // 12
    Tile(8, L),  // 13
    Tile(1, N),  // 14
    Tile(1, L),  // 15
    Tile(13, N), // 16
    Tile(13, L), // 17
    Tile(2, N),  // 18
    Tile(2, L),  // 19
    Tile(3, N),  // 20
    Tile(3, L),  // 21
    Tile(4, N),  // 22
    Tile(4, L),  // 23
    Tile(5, N),  // 24
    Tile(5, L),  // 25
    Tile(14, N), // 26
    Tile(14, L), // 27
    Tile(15, N), // 28
    Tile(15, L), // 29
    Tile(11, N), // 30
    Tile(11, L), // 31
    Tile(17, N), // 32
    Tile(17, L), // 33
    Tile(7, N),  // 34
    Tile(7, L),  // 35
    {"stick with up-and-down arrow", DrawStickPicture, nullptr, Look::Plain, Glyph::None, 0}, // 36
    {"left-handed swap rows", DrawSwapPicture, nullptr, Look::Plain, Glyph::None, 0},         // 37
    LabelButton("LOAD IMAGE", Glyph::Picture, N),                                             // 38
    LabelButton("LOAD IMAGE", Glyph::Picture, H),                                             // 39
    LabelButton("LOAD IMAGE", Glyph::Picture, P),                                             // 40
    {"slider knob", DrawSliderKnob, nullptr, Look::Plain, Glyph::None, 0},                    // 41
    Check(Look::Off),                                                                         // 42
    Check(Look::Hover),                                                                       // 43
    Check(Look::On),                                                                          // 44
    Check(Look::OnHover),                                                                     // 45
    {"controller from above with remap targets", DrawRemapController, nullptr, Look::Plain, Glyph::None,
     0},                                                                     // 46
    {"left rumble motor", DrawMotor, nullptr, Look::Plain, Glyph::None, 0},  // 47
    {"right rumble motor", DrawMotor, nullptr, Look::Plain, Glyph::None, 1}, // 48
    {"slider track", DrawSliderTrack, nullptr, Look::Plain, Glyph::None, 0}, // 49
    Remap("A", Glyph::None),                                                 // 50
    Remap("BACK", Glyph::None),                                              // 51
    Remap("START", Glyph::None),                                             // 52
    Remap("F1", Glyph::None),                                                // 53: spare
    Remap("F2", Glyph::None),                                                // 54: spare
    Remap("B", Glyph::None),                                                 // 55
    Remap(nullptr, Glyph::ArrowDown),                                        // 56
    Remap("LS", Glyph::Stick),                                               // 57
    Remap("LB", Glyph::Bumper),                                              // 58
    Remap(nullptr, Glyph::ArrowLeft),                                        // 59
    Remap("LT", Glyph::Trigger),                                             // 60
    Remap("RS", Glyph::Stick),                                               // 61
    Remap("RB", Glyph::Bumper),                                              // 62
    Remap(nullptr, Glyph::ArrowRight),                                       // 63
    Remap("RT", Glyph::Trigger),                                             // 64
    Remap(nullptr, Glyph::ArrowUp),                                          // 65
    Remap("X", Glyph::None),                                                 // 66
    Remap("Y", Glyph::None),                                                 // 67
    {"vertical scale", DrawScale, nullptr, Look::Plain, Glyph::None, 0},     // 68
    Badge(kBadgeWhiteOne),                                                   // 69
    Badge(kBadgeOrangeOne),                                                  // 70
    Badge(kBadgeWhiteTwo),                                                   // 71
    Badge(kBadgeOrangeTwo),                                                  // 72
    Icon(kAutoFire, N),                                                      // 73
    Icon(kAutoFire, L),                                                      // 74
    Icon(kLeftHanded, N),                                                    // 75
    Icon(kLeftHanded, L),                                                    // 76
    Icon(kCombo, N),                                                         // 77
    Icon(kCombo, L),                                                         // 78
    Icon(kCustomImage, N),                                                   // 79
    Icon(kCustomImage, L),                                                   // 80
    Icon(kRapid, N),                                                         // 81
    Icon(kRapid, L),                                                         // 82
    Icon(kRemapping, N),                                                     // 83
    Icon(kRemapping, L),                                                     // 84
    Icon(kRecoil, N),                                                        // 85
    Icon(kRecoil, L),                                                        // 86
    Icon(kAnalog, N),                                                        // 87
    Icon(kAnalog, L),                                                        // 88
    Icon(kSniper, N),                                                        // 89
    Icon(kSniper, L),                                                        // 90
    Badge(kBadgeTick),                                                       // 91
    Icon(kReverseY, N),                                                      // 92
    Icon(kReverseY, L),                                                      // 93
    WindowButton(Glyph::Info, N), // 94: the support button's normal, pressed and hover looks
    WindowButton(Glyph::Info, P), // 95
    WindowButton(Glyph::Info, H), // 96
    StackedButton("ASSIGN\nSETTING", Glyph::Upload, N, 1), // 97: the write button (normal, hover, pressed)
    StackedButton("ASSIGN\nSETTING", Glyph::Upload, H, 1), // 98
    StackedButton("ASSIGN\nSETTING", Glyph::Upload, P, 1), // 99
    {"window background", DrawBackground, nullptr, Look::Plain, Glyph::None, 0}, // 100
    LabelButton("LOAD", Glyph::Folder, N),                                       // 101
    LabelButton("LOAD", Glyph::Folder, H),                                       // 102
    LabelButton("LOAD", Glyph::Folder, P),                                       // 103
    StackedButton("SAVE", Glyph::Disk, N, 0),                                    // 104
    StackedButton("SAVE", Glyph::Disk, H, 0),                                    // 105
    StackedButton("SAVE", Glyph::Disk, P, 0),                                    // 106
    WindowButton(Glyph::Cross, N), // 107: close (normal, hover, pressed)
    WindowButton(Glyph::Cross, H), // 108
    WindowButton(Glyph::Cross, P), // 109
    {"connect prompt", DrawConnectPrompt, "PLEASE CONNECT CONTROLLER", Look::Plain, Glyph::None, 0}, // 110
    Action(Glyph::Cross, N), // 111: Cancel (normal, pressed, hover)
    Action(Glyph::Cross, P), // 112
    Action(Glyph::Cross, H), // 113
    Frame(kDialogFrame),     // 114: frame set 0
    {"palette panel", DrawPalettePanel, "DRAG AND DROP", Look::Plain, Glyph::None, 0},   // 115
    {"logo", DrawLogo, "ORVIX CUSTOMIZER", Look::Plain, Glyph::None, 0},                 // 116
    {"logo on light ground", DrawLogo, "ORVIX CUSTOMIZER", Look::Plain, Glyph::None, 1}, // 117
    {"player light and battery", DrawPlayerLight, "1", Look::Plain, Glyph::None, 0},     // 118
    Frame(kClearFrame),                                                                  // 119: frame set 1
    Frame(kEditorFrame),                                                                 // 120: frame set 3
    Frame(kWellFrame),                                                                   // 121: frame set 2
    WindowButton(Glyph::Question, N),    // 122: about (normal, hover, pressed)
    WindowButton(Glyph::Question, H),    // 123
    WindowButton(Glyph::Question, P),    // 124
    WindowButton(Glyph::Dash, N),        // 125: minimise (normal, hover, pressed)
    WindowButton(Glyph::Dash, H),        // 126
    WindowButton(Glyph::Dash, P),        // 127
    LabelButton("HELP", Glyph::None, N), // 128
    LabelButton("HELP", Glyph::None, H), // 129
    LabelButton("HELP", Glyph::None, P), // 130
    {"please wait", DrawWordSprite, "PLEASE WAIT", Look::Plain, Glyph::None, 1}, // 131
    LabelButton("PRESETS", Glyph::Presets, N),                                   // 132
    LabelButton("PRESETS", Glyph::Presets, H),                                   // 133
    LabelButton("PRESETS", Glyph::Presets, P),                                   // 134
    StackedButton("RESET\nCONTROLLER", Glyph::Reset, N, 0), // 135: the reset button (normal, hover, pressed)
    StackedButton("RESET\nCONTROLLER", Glyph::Reset, H, 0), // 136
    StackedButton("RESET\nCONTROLLER", Glyph::Reset, P, 0), // 137
    Mark(0),                                                // 138: empty box
    Mark(1),                                                // 139: marked box
    Mark(2),                                                // 140: minus
    Mark(3),                                                // 141: plus
    Title("AUTO FIRE"),                                     // 142
    Title("CUSTOM IMAGE"),                                  // 143
    Title("FUNCTIONS"),                                     // 144
    Title("LEFT HANDED MODE"),                              // 145
    Title("COMBO SEQUENCES"),                               // 146
    Title("RAPID FIRE"),                                    // 147
    Title("REMAP"),                                         // 148
    Title("LOW RECOIL"),                                    // 149
    Title("SENSITIVITY"),                                   // 150
    Title("SNIPER MODE"),                                   // 151
    Title("Y-AXIS REVERSE"),                                // 152
    {"update complete", DrawUpdateNotice, "UPDATE COMPLETE", Look::Plain, Glyph::Tick, 0}, // 153
    {"updating controller", DrawUpdateNotice, "UPDATING CONTROLLER\nPlease follow on screen instructions",
     Look::Plain, Glyph::None, 0}, // 154
    Action(Glyph::Tick, N),        // 155: OK (normal, pressed, hover)
    Action(Glyph::Tick, P),        // 156
    Action(Glyph::Tick, H),        // 157
    FireKey("A", Look::Off),       // 158
    FireKey("A", Look::On),        // 159
    FireKey("A", Look::Hover),     // 160
    FireKey("B", Look::Off),       // 161
    FireKey("B", Look::On),        // 162
    FireKey("B", Look::Hover),     // 163
    FireKey("BACK", Look::Off),    // 164
    FireKey("BACK", Look::On),     // 165
    FireKey("BACK", Look::Hover),  // 166
    FireKey("LB", Look::Off),      // 167
    FireKey("LB", Look::On),       // 168
    FireKey("LB", Look::Hover),    // 169
    FireKey("LS", Look::Off),      // 170
    FireKey("LS", Look::On),       // 171
    FireKey("LS", Look::Hover),    // 172
    FireKey("LT", Look::Off),      // 173
    FireKey("LT", Look::On),       // 174
    FireKey("LT", Look::Hover),    // 175
    FireKey("RB", Look::Off),      // 176
    FireKey("RB", Look::On),       // 177
    FireKey("RB", Look::Hover),    // 178
    FireKey("RS", Look::Off),      // 179
    FireKey("RS", Look::On),       // 180
    FireKey("RS", Look::Hover),    // 181
    FireKey("RT", Look::Off),      // 182
    FireKey("RT", Look::On),       // 183
    FireKey("RT", Look::Hover),    // 184
    FireKey("START", Look::Off),   // 185
    FireKey("START", Look::On),    // 186
    FireKey("START", Look::Hover), // 187
    FireKey("X", Look::Off),       // 188
    FireKey("X", Look::On),        // 189
    FireKey("X", Look::Hover),     // 190
    FireKey("Y", Look::Off),       // 191
    FireKey("Y", Look::On),        // 192
    FireKey("Y", Look::Hover),     // 193
    BoxIcon(kBoxIconQuestion),     // 194
    BoxIcon(kBoxIconError),        // 195
    BoxIcon(kBoxIconWarning),      // 196
    BoxIcon(kBoxIconInformation),  // 197
    AcceptButton("YES", N),        // 198: box buttons (normal, hover, pressed)
    AcceptButton("YES", H),        // 199
    AcceptButton("YES", P),        // 200
    DeclineButton("NO", N),        // 201
    DeclineButton("NO", H),        // 202
    DeclineButton("NO", P),        // 203
    AcceptButton("OK", N),         // 204
    AcceptButton("OK", H),         // 205
    AcceptButton("OK", P),         // 206
}};

// The names the screens draw by hold what they name.
constexpr bool Holds(data::SpriteId id, DrawFunction draw, Look look, int parameter = -1) {
    // Within a static_assert, an id past the end of the table is not a constant expression, so it
    // stops the build rather than reading beyond the array.
    const SpriteArt& art = kTable[id];
    // A negative parameter means "don't compare", which is the default. Zero is compared like any
    // other value: asking for 0 rejects the "PLEASE WAIT" entry, whose parameter is 1. The text
    // and glyph take no part, so callers for whom the glyph matters test it themselves.
    return art.draw == draw && art.look == look && (parameter < 0 || art.parameter == parameter);
}
// Takes just the id of the normal look, because the other two are found at the next two indices.
// The second and third looks are passed in since the order differs between buttons: the support
// button at 94 has pressed at 95 and hover at 96, the close button at 107 has hover at 108 and
// pressed at 109.
constexpr bool HoldsButton(data::SpriteId normal, DrawFunction draw, Glyph glyph, Look second, Look third) {
    // The glyph is tested on the normal entry, and the two that follow are tested for draw
    // function and look. Adding to an enumerator gives an integer, hence the casts back to
    // SpriteId. An id that is one too high already fails at the first test, because it lands on an
    // entry whose look is not Normal.
    return Holds(normal, draw, N) && kTable[normal].glyph == glyph &&
           Holds(data::SpriteId(normal + 1), draw, second) && Holds(data::SpriteId(normal + 2), draw, third);
}
// Colour 0 serves as the palette cell, and each look of it occurs once among the tiles, so these
// two tests can only pass for indices 6 and 7.
static_assert(Holds(data::SPRITE_PALETTE_TILE, DrawTile, N, 0) &&
              Holds(data::SPRITE_PALETTE_TILE_HIGHLIGHTED, DrawTile, L, 0));
// Each badge number occurs once in the table, so the parameter ties each name to exactly one
// entry. Exchanging the rows at 70 and 71, for example, would fail here.
static_assert(Holds(data::SPRITE_BADGE_WHITE_ONE, DrawBadgeSprite, Look::Plain, kBadgeWhiteOne) &&
              Holds(data::SPRITE_BADGE_ORANGE_ONE, DrawBadgeSprite, Look::Plain, kBadgeOrangeOne) &&
              Holds(data::SPRITE_BADGE_WHITE_TWO, DrawBadgeSprite, Look::Plain, kBadgeWhiteTwo) &&
              Holds(data::SPRITE_BADGE_ORANGE_TWO, DrawBadgeSprite, Look::Plain, kBadgeOrangeTwo) &&
              Holds(data::SPRITE_BADGE_TICK, DrawBadgeSprite, Look::Plain, kBadgeTick));
// Names exist here for the normal icons, and each feature number occurs once with that look, which
// fixes every id to a single row. The highlighted partner is not tested, so keep it directly after
// its normal icon when moving rows.
static_assert(Holds(data::SPRITE_ICON_AUTO_FIRE, DrawIcon, N, kAutoFire) &&
              Holds(data::SPRITE_ICON_LEFT_HANDED_MODE, DrawIcon, N, kLeftHanded) &&
              Holds(data::SPRITE_ICON_COMBO_SEQUENCES, DrawIcon, N, kCombo) &&
              Holds(data::SPRITE_ICON_CUSTOM_IMAGE, DrawIcon, N, kCustomImage) &&
              Holds(data::SPRITE_ICON_RAPID_FIRE, DrawIcon, N, kRapid) &&
              Holds(data::SPRITE_ICON_BUTTON_REMAPPING, DrawIcon, N, kRemapping) &&
              Holds(data::SPRITE_ICON_LOW_RECOIL, DrawIcon, N, kRecoil) &&
              Holds(data::SPRITE_ICON_ANALOG_SENSITIVITY, DrawIcon, N, kAnalog) &&
              Holds(data::SPRITE_ICON_SNIPER_MODE, DrawIcon, N, kSniper) &&
              Holds(data::SPRITE_ICON_REVERSE_Y_AXIS, DrawIcon, N, kReverseY));
// The last two arguments record each button's own order: pressed then hover for support, cancel
// and OK, hover then pressed for the others. The draw function separates buttons that share a
// glyph, such as close and cancel, which both show a cross.
static_assert(HoldsButton(data::SPRITE_SUPPORT_BUTTON, DrawWindowButton, Glyph::Info, P, H) &&
              HoldsButton(data::SPRITE_WRITE_BUTTON, DrawStackedButton, Glyph::Upload, H, P) &&
              HoldsButton(data::SPRITE_CLOSE_BUTTON, DrawWindowButton, Glyph::Cross, H, P) &&
              HoldsButton(data::SPRITE_CANCEL_BUTTON, DrawActionButton, Glyph::Cross, P, H) &&
              HoldsButton(data::SPRITE_ABOUT_BUTTON, DrawWindowButton, Glyph::Question, H, P) &&
              HoldsButton(data::SPRITE_MINIMISE_BUTTON, DrawWindowButton, Glyph::Dash, H, P) &&
              HoldsButton(data::SPRITE_RESET_BUTTON, DrawStackedButton, Glyph::Reset, H, P) &&
              HoldsButton(data::SPRITE_OK_BUTTON, DrawActionButton, Glyph::Tick, P, H));
// Most of these have a draw function of their own, so that and the plain look are enough. Two need
// more: "PLEASE WAIT" shares DrawWordSprite with the titles and is told apart by its parameter 1,
// and the updating notice shares DrawUpdateNotice with the "UPDATE COMPLETE" entry at 153, which
// has a tick where this one has no glyph.
static_assert(Holds(data::SPRITE_WINDOW_BACKGROUND, DrawBackground, Look::Plain) &&
              Holds(data::SPRITE_CONNECT_PROMPT, DrawConnectPrompt, Look::Plain) &&
              Holds(data::SPRITE_PALETTE_PANEL, DrawPalettePanel, Look::Plain) &&
              Holds(data::SPRITE_LOGO, DrawLogo, Look::Plain) &&
              Holds(data::SPRITE_PLAYER_LIGHT, DrawPlayerLight, Look::Plain) &&
              Holds(data::SPRITE_PLEASE_WAIT, DrawWordSprite, Look::Plain, 1) &&
              Holds(data::SPRITE_UPDATING_CONTROLLER, DrawUpdateNotice, Look::Plain) &&
              kTable[data::SPRITE_UPDATING_CONTROLLER].glyph == Glyph::None);
// All eleven titles have the same draw function, look and parameter, so this proves that each id
// lands on a title, somewhere in 142 to 152, but not on which one. When reordering titles, compare
// the words with the ids by hand.
static_assert(Holds(data::SPRITE_TITLE_AUTO_FIRE, DrawWordSprite, Look::Plain, 0) &&
              Holds(data::SPRITE_TITLE_CUSTOM_IMAGE, DrawWordSprite, Look::Plain, 0) &&
              Holds(data::SPRITE_TITLE_FUNCTIONS, DrawWordSprite, Look::Plain, 0) &&
              Holds(data::SPRITE_TITLE_LEFT_HANDED_MODE, DrawWordSprite, Look::Plain, 0) &&
              Holds(data::SPRITE_TITLE_COMBO_SEQUENCES, DrawWordSprite, Look::Plain, 0) &&
              Holds(data::SPRITE_TITLE_RAPID_FIRE, DrawWordSprite, Look::Plain, 0) &&
              Holds(data::SPRITE_TITLE_BUTTON_REMAPPING, DrawWordSprite, Look::Plain, 0) &&
              Holds(data::SPRITE_TITLE_LOW_RECOIL, DrawWordSprite, Look::Plain, 0) &&
              Holds(data::SPRITE_TITLE_ANALOG_SENSITIVITY, DrawWordSprite, Look::Plain, 0) &&
              Holds(data::SPRITE_TITLE_SNIPER_MODE, DrawWordSprite, Look::Plain, 0) &&
              Holds(data::SPRITE_TITLE_REVERSE_Y_AXIS, DrawWordSprite, Look::Plain, 0));
// The kind is compared as well as the draw function, so each name is checked against its own icon
// and not just against the group at 194 to 197.
static_assert(Holds(data::SPRITE_BOX_ICON_QUESTION, DrawBoxIcon, Look::Plain, kBoxIconQuestion) &&
              Holds(data::SPRITE_BOX_ICON_ERROR, DrawBoxIcon, Look::Plain, kBoxIconError) &&
              Holds(data::SPRITE_BOX_ICON_WARNING, DrawBoxIcon, Look::Plain, kBoxIconWarning) &&
              Holds(data::SPRITE_BOX_ICON_INFORMATION, DrawBoxIcon, Look::Plain, kBoxIconInformation));
// YES and OK both have a tick and the same order of looks, so this separates them from NO and from
// the other label buttons but not from each other. Their rows have to be matched to their ids by
// the label.
static_assert(HoldsButton(data::SPRITE_BOX_YES_BUTTON, DrawLabelButton, Glyph::Tick, H, P) &&
              HoldsButton(data::SPRITE_BOX_NO_BUTTON, DrawLabelButton, Glyph::Cross, H, P) &&
              HoldsButton(data::SPRITE_BOX_OK_BUTTON, DrawLabelButton, Glyph::Tick, H, P));

} // namespace

// The one way to the table from outside, since kTable itself is local to this file. The reference
// stays valid for the whole run, and the index into it is the sprite's sheet index.
const SpriteTableArray& SpriteTable() {
    // The table is built at compile time, so it is complete even when another file's static
    // initialiser calls this before main.
    return kTable;
}

} // namespace sheetgen
