// The slot context menu: activation modes, the icon colour picker, profiles and the feature reset.
#pragma once

#include <cstdint>

inline constexpr int kMenuItemCount = 18;
inline constexpr int kPickerWidth = 296;
inline constexpr int kSwatchCount = 18;

enum MenuItemType : int {
    MENU_SEPARATOR = 0,
    MENU_DISABLED = 1,
    MENU_TITLE = 2,
    MENU_COMMAND = 3,
    MENU_SUBMENU = 4,
};

struct MenuItem {
    MenuItemType type;
    const char* text;
};

extern MenuItem menuItems[kMenuItemCount];
extern bool menuOpen;
extern int menuSlot;
extern int menuX;
extern int menuY;
extern int menuWidth;
extern int menuHeight;
extern int hoveredItem; // -2 beside the menu, -1 on nothing selectable, else the item
extern bool pickerOpen;
extern int pickerX;
extern int pickerY;
extern int pickerHeight;
extern int pickerParent;
extern int hoveredSwatch; // 0-8 top row, 9-17 bottom row, -1 none

// The swatch colours that stand for the 18 tile colours.
extern const std::uint32_t kSwatchColours[kSwatchCount];

bool openSlotMenu(int x, int y);
void menuInput(int x, int y, int buttons);
void drawSlotMenu();
// Closes the menu without an action.
void closeSlotMenu();

// Back to the values at load.
void ResetSlotMenu();
