// The slot context menu: activation modes, the icon colour picker, profiles and the feature reset.
#pragma once

#include <array>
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

// The menu's rows as they are at load: the title is filled in and commands disabled as a menu opens.
std::array<MenuItem, kMenuItemCount> DefaultMenuItems();
inline constexpr int kColourItem = 12; // the row that opens the colour picker

struct SlotMenuState {
    std::array<MenuItem, kMenuItemCount> menuItems = DefaultMenuItems();
    bool menuOpen = false;
    int menuSlot = 0;
    int menuX = 0;
    int menuY = 0;
    int menuWidth = 0;
    int menuHeight = 0;
    int hoveredItem = -2; // -2 beside the menu, -1 on nothing selectable, else the item
    bool pickerOpen = false;
    int pickerX = 0;
    int pickerY = 0;
    int pickerHeight = 0;
    int pickerParent = kColourItem;
    int hoveredSwatch = -1; // 0-8 top row, 9-17 bottom row, -1 none
};
extern SlotMenuState slotMenu;

// The swatch colours that stand for the 18 tile colours.
extern const std::uint32_t kSwatchColours[kSwatchCount];

bool openSlotMenu(int x, int y);
void menuInput(int x, int y, int buttons);
void drawSlotMenu();
// Closes the menu without an action.
void closeSlotMenu();

// Back to the values at load.
void ResetSlotMenu();
