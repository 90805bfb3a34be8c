// The slot context menu's layout, pointing and actions, and its picture.
#include "app/SlotMenu.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/MainScreen.h"
#include "app/ScreenSize.h"
#include "controller/ComboSelection.h"
#include "controller/ConfigImage.h"
#include "core/ByteOrder.h"
#include "core/SharedState.h"
#include "core/StateReset.h"
#include "editors/CustomImageEditor.h"
#include "editors/EditHistory.h"
#include "editors/FeatureTable.h"
#include "editors/ProfileFile.h"
#include "editors/ScreenFonts.h"
#include "ui/SpriteAtlas.h"
#include "ui/UIBase.h"

namespace {

// Runs a slot's context menu from opening to action, with slotMenu as the state shared by layout,
// pointing and drawing. openSlotMenu picks the slot, fits the rows to its feature and fixes
// position and size; menuInput then turns the pointer into a hovered row or swatch and a left
// press into runItem or pickColour. Both wrap their change to the controller image in recordEdit.
// The item numbers index the table in DefaultMenuItems, so moving a row there means changing these
// constants, kItemModes and the numbers in openSlotMenu as well.
constexpr int kTitleItem = 0;
constexpr int kNotActiveItem = 2;
constexpr int kLoadItem = 14;
constexpr int kSaveItem = 15;
constexpr int kResetItem = 17;
constexpr int kSeparatorHeight = 16;
constexpr int kBuiltinRowHeight = 22;
constexpr int kPickerRightLimit = kScreenWidth - kScreenEdgeMargin;
// 1024 - 5 - 296 = 723, the leftmost x the picker is pushed back to when it would pass the right
// edge margin.
constexpr int kPickerNearEdgeX = kPickerRightLimit - kPickerWidth;
constexpr const char* kUnknownFeatureTitle = "Unknown feature";

// The activation mode each mode item chooses; -1 for the other items.
constexpr int kItemModes[kMenuItemCount] = {-1, -1, -1, -1, 1,  4,  -1, 2,  5,
                                            -1, 3,  -1, -1, -1, -1, -1, -1, -1};

int rowHeight() {
    // Without a font the layout still works with 22-pixel rows, so the menu can be pointed at even
    // though no text is drawn.
    return editors::smallFont ? static_cast<int>(editors::smallFont->GetHeight()) : kBuiltinRowHeight;
}

int itemHeight(int item, int lineHeight) {
    return slotMenu.menuItems[item].type == MENU_SEPARATOR ? kSeparatorHeight : lineHeight;
}

// The item whose row contains y, and its top; -1 when none does.
int rowAt(int y, int& rowTop) {
    // The walk must start at the same 5-pixel inset and use the same itemHeight as drawSlotMenu,
    // or the highlighted row would not be the one under the pointer.
    const int lineHeight = rowHeight();
    int top = slotMenu.menuY + 5;
    for (int item = 0; item < kMenuItemCount; ++item) {
        const int height = itemHeight(item, lineHeight);
        // The lower bound is included and the upper one is not, so a y on the border of two rows
        // belongs to the lower row alone. rowTop is written on a hit only.
        if (y >= top && y < top + height) {
            rowTop = top;
            return item;
        }
        top += height;
    }
    return -1;
}

std::uint8_t* image() {
    return configState.controllerConfig.data();
}

void setSizeFlags(std::uint16_t set, std::uint16_t clear) {
    // Clearing comes before setting, so a bit passed in both arguments ends up set; bits in
    // neither keep their value.
    const std::uint16_t flags = core::ReadLe16(image(), kSizeAndFlagsOffset);
    core::WriteLe16(image(), kSizeAndFlagsOffset, static_cast<std::uint16_t>((flags & ~clear) | set));
}

// Source and target offsets are separate because slot-specific blocks are restored from slot 0's
// defaults, whichever slot is being reset.
void restoreFromDefault(std::size_t offset, std::size_t defaultOffset, std::size_t length) {
    std::memcpy(image() + offset, defaultConfig.data() + defaultOffset, length);
}

void resetFeature(int slot) {
    ResetSlotActivationAndColour(slot);
    configState.updatesPending = true;
    // The switch works on the feature id, which is the slot's code less kFirstFeatureCode; a code
    // matching no case gets its activation and colour reset and nothing more.
    switch (SlotFeatureCode(slot) - editors::kFirstFeatureCode) {
    case editors::FEATURE_COMBO_SEQUENCES:
        emptySelection();
        // The combo area is cleared as a whole, not for one slot, and the current selection is
        // emptied along with it.
        std::memset(image() + kComboAreaOffset, 0, kComboAreaSize);
        break;
    case editors::FEATURE_SNIPER_MODE:
    case editors::FEATURE_ANALOG_SENSITIVITY:
        restoreFromDefault(AxisScaleOffset(slot), AxisScaleOffset(0), 6);
        break;
    case editors::FEATURE_RAPID_FIRE:
        restoreFromDefault(RapidFireOffset(slot), RapidFireOffset(0), 6);
        // The four rate bytes sit at a fixed offset that does not depend on the slot, so they are
        // restored in place next to the slot's own six.
        restoreFromDefault(RateTableOffset(0), RateTableOffset(0), 4);
        break;
    case editors::FEATURE_LOW_RECOIL:
        restoreFromDefault(LowRecoilOffset(slot), LowRecoilOffset(0), 2);
        break;
    case editors::FEATURE_BUTTON_REMAPPING:
        restoreFromDefault(RemapOffset(slot), RemapOffset(0), 70);
        break;
    case editors::FEATURE_LEFT_HANDED_MODE:
        restoreFromDefault(LeftHandedOffset(slot), LeftHandedOffset(0), 3);
        break;
    case editors::FEATURE_CUSTOM_IMAGE:
        editors::releasePicture();
        setSizeFlags(0, kCustomPictureShownFlag | kCustomPicturePresentFlag);
        break;
    case editors::FEATURE_AUTO_FIRE:
        // The length is the distance between two offsets, so AutoFireOffset(0) must stay below
        // RateTableOffset(2) if the image layout changes.
        restoreFromDefault(AutoFireOffset(0), AutoFireOffset(0), RateTableOffset(2) - AutoFireOffset(0));
        break;
    default:
        break;
    }
}

void applyItem(int item) {
    const int slot = slotMenu.menuSlot;
    // Clears the mode bits and keeps the rest of the activation byte, so the feature stays on its
    // slot while switched off.
    if (item == kNotActiveItem) {
        SetSlotActivation(slot, static_cast<std::uint8_t>(SlotActivation(slot) & ~kActivationModeMask));
    } else if (kItemModes[item] > 0) {
        // The old mode has to be masked out before the new one is ORed in: going from mode 1 to
        // mode 4 without this would leave 5, which is a different mode.
        const std::uint8_t kept = SlotActivation(slot) & ~kActivationModeMask;
        SetSlotActivation(slot, static_cast<std::uint8_t>(kept | kItemModes[item] | kActivationAssignedFlag));
        // Mode 3 is "Always active", the one mode row openSlotMenu leaves enabled for a custom
        // image, so choosing it also marks the picture as shown.
        if (kItemModes[item] == 3 && SlotFeatureCode(slot) == FeatureCode(editors::FEATURE_CUSTOM_IMAGE)) {
            setSizeFlags(kCustomPictureShownFlag, 0);
        }
    } else if (item == kLoadItem) {
        editors::loadProfile();
    } else if (item == kResetItem) {
        resetFeature(slot);
    }
    configState.updatesPending = true;
}

std::string onSlot(const char* what) {
    // Slots are counted from 0 inside and from 1 in the text: menuSlot 2 reads "on slot 3".
    return std::string(what) + " on slot " + std::to_string(slotMenu.menuSlot + 1);
}

// Every action but saving a profile is one undoable step.
void runItem(int item) {
    if (item == kSaveItem) {
        editors::saveProfile();
        return;
    }
    const char* text = slotMenu.menuItems[item].text;
    // A loaded profile is described without a slot number, unlike the other steps. The item is
    // captured by value, while applyItem reads the slot from slotMenu when it runs.
    editors::recordEdit(item == kLoadItem ? std::string(text) : onSlot(text), [item] { applyItem(item); });
}

void pickColour(int swatch) {
    editors::recordEdit(onSlot("Icon colour"), [swatch] {
        // What is stored is the swatch's number, 0 to 17, not its ARGB value from kSwatchColours.
        SetSlotIconColour(slotMenu.menuSlot, static_cast<std::uint32_t>(swatch));
        MarkSlotChanged(slotMenu.menuSlot);
        configState.updatesPending = true;
    });
}

void drawPopup(int x, int y, int w, int h) {
    // The translucent shadow goes first, 8 pixels right and down, so that the opaque box covers
    // all but its right and bottom strips.
    FillRect(x + 8, y + 8, w, h, 0x50000000);
    FillRect(x, y, w, h, 0xFF303030);
    DrawRect(x, y, w, h, 0xFF000000);
}

std::uint32_t textColour(MenuItemType type) {
    switch (type) {
    case MENU_DISABLED:
        return 0xA07F7F7F;
    case MENU_TITLE:
        return 0xFFFFFF00;
    default:
        return 0xFFFFFFFF;
    }
}

} // namespace

std::array<MenuItem, kMenuItemCount> DefaultMenuItems() {
    // The mode rows must stay in step with kItemModes: row 4 is mode 1, row 5 mode 4, row 7 mode
    // 2, row 8 mode 5 and row 10 mode 3.
    return {{
        {MENU_TITLE, ""},
        {MENU_SEPARATOR, ""},
        {MENU_COMMAND, "Not active"},
        {MENU_SEPARATOR, ""},
        {MENU_COMMAND, "Press F1 to toggle feature"},
        {MENU_COMMAND, "Hold F1 to activate feature"},
        {MENU_SEPARATOR, ""},
        {MENU_COMMAND, "Press F2 to toggle feature"},
        {MENU_COMMAND, "Hold F2 to activate feature"},
        {MENU_SEPARATOR, ""},
        {MENU_COMMAND, "Always active"},
        {MENU_SEPARATOR, ""},
        {MENU_SUBMENU, "Adjust icon color"},
        {MENU_SEPARATOR, ""},
        {MENU_COMMAND, "Load profile"},
        {MENU_COMMAND, "Save profile"},
        {MENU_SEPARATOR, ""},
        {MENU_COMMAND, "Reset feature to default setting"},
    }};
}

SlotMenuState slotMenu;

// The first nine are the picker's top row and the last nine its bottom row, so the swatch below
// number 2 is number 11.
const std::uint32_t kSwatchColours[kSwatchCount] = {
    0xFF64AF06, 0xFFFF9700, 0xFF9E1CD2, 0xFFCF0D0D, 0xFF848484, 0xFF1CD5F7,
    0xFFD4E612, 0xFFDFDFDF, 0xFF0C52B3, 0xFF51764D, 0xFFAF9682, 0xFF898989,
    0xFF6C7CA2, 0xFFD4859C, 0xFF8C0F11, 0xFFA3C046, 0xFF3B7F58, 0xFF0B7DB9,
};

bool openSlotMenu(int x, int y) {
    int slot = 0;
    // Before a configuration has been read the squares have no size and contain no point, so the
    // search runs to kSlotCount and the menu state is left untouched.
    while (slot < kSlotCount && !mainScreen.slotHitSquares[slot].Contains(x, y)) {
        ++slot;
    }
    if (slot == kSlotCount) {
        return false;
    }
    slotMenu.menuSlot = slot;
    const int code = SlotFeatureCode(slot);
    const editors::FeatureInfo* feature = editors::FeatureOfCode(code);
    // Only the pointer is kept, so the name has to outlive the menu's use of it.
    slotMenu.menuItems[kTitleItem].text = feature ? feature->name : kUnknownFeatureTitle;
    // The previous opening may have disabled some of these rows for another feature, so they are
    // all enabled again before this slot's own limits are applied.
    for (int item : {4, 5, 7, 8, 10}) {
        slotMenu.menuItems[item].type = MENU_COMMAND;
    }
    const int featureId = code - editors::kFirstFeatureCode;
    if (featureId == editors::FEATURE_COMBO_SEQUENCES || featureId == editors::FEATURE_CUSTOM_IMAGE) {
        for (int item : {4, 5, 7, 8}) {
            slotMenu.menuItems[item].type = MENU_DISABLED;
        }
    } else if (featureId == editors::FEATURE_BUTTON_REMAPPING) {
        // Rows 5 and 8 are the two "Hold" modes; remapping keeps the toggles and "Always active".
        slotMenu.menuItems[5].type = MENU_DISABLED;
        slotMenu.menuItems[8].type = MENU_DISABLED;
    }

    const int lineHeight = rowHeight();
    slotMenu.menuWidth = 200;
    // Starts with the 5-pixel insets above and below the rows. With 22-pixel rows, 11 text rows
    // and 7 separators give 10 + 242 + 112 = 364.
    slotMenu.menuHeight = 10;
    for (int item = 0; item < kMenuItemCount; ++item) {
        slotMenu.menuHeight += itemHeight(item, lineHeight);
        if (slotMenu.menuItems[item].type != MENU_SEPARATOR && editors::smallFont) {
            const int textWidth =
                static_cast<int>(editors::smallFont->GetStringWidth(slotMenu.menuItems[item].text, true));
            slotMenu.menuWidth = std::max(slotMenu.menuWidth, textWidth + 26);
        }
    }
    slotMenu.menuX = x;
    slotMenu.menuY = y;
    // A menu that would reach the edge is moved back inside the margin: 200 wide and opened at x
    // 900 it would end at 1100, so it is placed at 1024 - 5 - 200 = 819.
    if (slotMenu.menuX + slotMenu.menuWidth >= kScreenWidth) {
        slotMenu.menuX = kScreenWidth - kScreenEdgeMargin - slotMenu.menuWidth;
    }
    if (slotMenu.menuY + slotMenu.menuHeight >= kScreenHeight) {
        slotMenu.menuY = kScreenHeight - kScreenEdgeMargin - slotMenu.menuHeight;
    }
    slotMenu.menuOpen = true;
    slotMenu.pickerOpen = false;
    slotMenu.hoveredItem = -2;
    slotMenu.hoveredSwatch = -1;
    return true;
}

void menuInput(int x, int y, int buttons) {
    slotMenu.hoveredItem = -2;
    slotMenu.hoveredSwatch = -1;
    // The picker is tested before the menu because it overlaps the menu's right side by 5 pixels
    // and is drawn on top there.
    if (slotMenu.pickerOpen && x >= slotMenu.pickerX && x < slotMenu.pickerX + kPickerWidth &&
        y >= slotMenu.pickerY && y < slotMenu.pickerY + slotMenu.pickerHeight) {
        // Keeps the parent row lit, and stops a press between the picker's edge and its swatches
        // from counting as one beside the menu.
        slotMenu.hoveredItem = slotMenu.pickerParent;
        for (int column = 0; column < 9; ++column) {
            // Each column is 32 wide, the 28-pixel swatch plus the gap to its right, so the
            // columns leave no dead strip between them. An x of pickerX + 70 falls in column 2.
            if (x >= slotMenu.pickerX + 6 + 32 * column && x < slotMenu.pickerX + 38 + 32 * column) {
                slotMenu.hoveredSwatch =
                    column + (y > slotMenu.pickerY + (slotMenu.pickerHeight >> 1) ? 9 : 0);
                break;
            }
        }
        // Compared for equality, so a left press combined with another button chooses nothing.
        if (buttons == kLeftMouseButton && slotMenu.hoveredSwatch != -1) {
            pickColour(slotMenu.hoveredSwatch);
            slotMenu.menuOpen = false;
        }
        // A pointer on a swatch is finished here; otherwise the overlapped menu row could take the
        // same press and hide the picker.
        if (slotMenu.hoveredSwatch != -1) {
            return;
        }
    }
    if (x >= slotMenu.menuX && x < slotMenu.menuX + slotMenu.menuWidth) {
        // -1 rather than -2 makes a press on the title, a separator or a disabled row do nothing
        // instead of closing the menu.
        slotMenu.hoveredItem = -1;
        int rowTop = 0;
        const int item = rowAt(y, rowTop);
        if (item >= 0) {
            // Pointing at a row hides the picker, and the colour row opens it again below. Leaving
            // the menu sideways touches no row, so the picker stays open on the way to it.
            slotMenu.pickerOpen = false;
            const MenuItemType type = slotMenu.menuItems[item].type;
            if (type == MENU_COMMAND || type == MENU_SUBMENU) {
                slotMenu.hoveredItem = item;
            }
            if (type == MENU_SUBMENU) {
                slotMenu.pickerX = slotMenu.menuX + slotMenu.menuWidth - 5;
                // With the menu at x 700 and 200 wide the picker would start at 895 and end at
                // 1191, past 1019, so it moves to 723.
                if (slotMenu.pickerX + kPickerWidth >= kPickerRightLimit) {
                    slotMenu.pickerX = kPickerNearEdgeX;
                }
                slotMenu.pickerY = rowTop - 4;
                slotMenu.pickerHeight = rowHeight() + 50;
                slotMenu.pickerParent = item;
                slotMenu.pickerOpen = true;
            }
        }
    }
    if (buttons != kLeftMouseButton) {
        return;
    }
    if (slotMenu.hoveredItem == -2) {
        slotMenu.menuOpen = false;
    } else if (slotMenu.hoveredItem >= 0 && slotMenu.menuItems[slotMenu.hoveredItem].type == MENU_COMMAND) {
        // The menu is closed before the action runs. stepStateMachine sees it closed after this
        // call and ignores input until the button is released, so the press does not reach the
        // screen beneath.
        const int item = slotMenu.hoveredItem;
        slotMenu.menuOpen = false;
        runItem(item);
    }
}

void drawSlotMenu() {
    const int lineHeight = rowHeight();
    drawPopup(slotMenu.menuX, slotMenu.menuY, slotMenu.menuWidth, slotMenu.menuHeight);
    int top = slotMenu.menuY + 5;
    for (int item = 0; item < kMenuItemCount; ++item) {
        const MenuItem& entry = slotMenu.menuItems[item];
        if (entry.type == MENU_SEPARATOR) {
            FillRect(slotMenu.menuX + 8, top + 7, slotMenu.menuWidth - 16, 2, 0xFF101010);
        } else {
            if (item == slotMenu.hoveredItem) {
                FillRect(slotMenu.menuX + 4, top, slotMenu.menuWidth - 8, lineHeight, 0xFFA0A000);
            }
            if (editors::smallFont) {
                editors::smallFont->SetColor(textColour(entry.type));
                editors::smallFont->Render(static_cast<float>(slotMenu.menuX + 12), static_cast<float>(top),
                                           HGETEXT_LEFT, entry.text);
            }
            if (entry.type == MENU_SUBMENU) {
                // Seven vertical lines, each shorter by one pixel at both ends, form a triangle
                // pointing right: 14 pixels from end to end in the first column, 2 in the last.
                for (int column = 0; column < 7; ++column) {
                    const int lineX = slotMenu.menuX + slotMenu.menuWidth - 20 + column;
                    DrawLine(lineX, top + 4 + column, lineX, top + 18 - column, 0xFFFFFFFF);
                }
            }
        }
        top += itemHeight(item, lineHeight);
    }
    if (!slotMenu.pickerOpen) {
        return;
    }
    // Drawn after the rows so that it covers the strip where the two boxes overlap.
    drawPopup(slotMenu.pickerX, slotMenu.pickerY, kPickerWidth, slotMenu.pickerHeight);
    for (int column = 0; column < 9; ++column) {
        const int swatchX = slotMenu.pickerX + 6 + 32 * column;
        FillRect(swatchX, slotMenu.pickerY + 6, 28, 28, kSwatchColours[column]);
        DrawRect(swatchX, slotMenu.pickerY + 6, 28, 28,
                 slotMenu.hoveredSwatch == column ? 0xFFFFFF00 : 0xFF000000);
        FillRect(swatchX, slotMenu.pickerY + 38, 28, 28, kSwatchColours[column + 9]);
        DrawRect(swatchX, slotMenu.pickerY + 38, 28, 28,
                 slotMenu.hoveredSwatch == column + 9 ? 0xFFFFFF00 : 0xFF000000);
    }
}

void closeSlotMenu() {
    // Position, slot and row types keep their old values; openSlotMenu sets them afresh before the
    // menu is used again.
    slotMenu.menuOpen = false;
    slotMenu.pickerOpen = false;
}

void ResetSlotMenu() {
    // Builds a new state, which also brings back the default rows with an empty title and no
    // disabled commands.
    slotMenu = SlotMenuState{};
}

namespace {
const core::StateReset resetSlotMenu(core::ResetStage::State, ResetSlotMenu);
} // namespace
