// Small steps the shell's tests share: where cells and menu rows are, a working main screen, a menu choice.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ShellHarness.h"
#include "app/MainScreen.h"
#include "app/SlotMenu.h"
#include "app/StateMachine.h"
#include "core/Log.h"
#include "core/SharedState.h"
#include "editors/ScreenFonts.h"

namespace harness {

inline CellPosition centreOf(const CellPosition& cell) {
    return {cell.x + 27, cell.y + 27};
}
inline CellPosition paletteCentre(editors::FeatureId feature) {
    return centreOf(kPaletteCells[feature]);
}
inline CellPosition slotCentre(int slot) {
    return centreOf(kSlotCells[slot]);
}

// The top of a menu item's row, as drawn.
inline int menuRowTop(int item) {
    const int lineHeight = static_cast<int>(editors::smallFont->GetHeight());
    int top = slotMenu.menuY + 5;
    for (int k = 0; k < item; ++k) {
        top += slotMenu.menuItems[k].type == MENU_SEPARATOR ? 16 : lineHeight;
    }
    return top;
}

// Working main screen with the controller attached.
struct Attached {
    explicit Attached(ShellSetup setup = {}) : shell(setup) {
        shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }, 100);
    }
    Shell shell;
};

// Opens the slot's menu with a right press and clicks the item.
inline void chooseMenuItem(Shell& shell, int slot, int item) {
    shell.RightPress(slotCentre(slot).x, slotCentre(slot).y);
    ASSERT_TRUE(slotMenu.menuOpen);
    shell.PointerAt(slotMenu.menuX + 30, menuRowTop(item) + 5);
    shell.Frame();
    shell.Click(slotMenu.menuX + 30, menuRowTop(item) + 5);
}

inline bool logged(const std::string& text) {
    const auto lines = core::CapturedLogLines();
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

} // namespace harness
