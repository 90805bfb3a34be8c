// The strip's drag test and the frame function's own window drag.
#include "app/WindowDrag.h"

#include "app/ScreenSize.h"
#include "app/SlotMenu.h"
#include "app/StateMachine.h"
#include "core/StateReset.h"
#include "editors/EditorPanel.h"
#include "engine/WindowScale.h"

WindowDragState windowDrag;

namespace {

// Looks at the panel's direct, visible children only; a null panel has no widgets. The right and
// bottom edges are exclusive: a child with x 10 and w 20 covers 10 to 29.
bool widgetAt(const UIPanel* panel, int x, int y) {
    if (panel == nullptr) {
        return false;
    }
    for (const UIBase* child = panel->FirstChild(); child != nullptr; child = child->next.get()) {
        if (child->visible && x >= child->x && x < child->x + child->w && y >= child->y &&
            y < child->y + child->h) {
            return true;
        }
    }
    return false;
}

} // namespace

bool windowDragAllowedAt(int x, int y) {
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kDragStripHeight) {
        return false;
    }
    // The menu takes every press while it is open, and the rest of the press that closed it.
    if (slotMenu.menuOpen || stateMachine.menuCloseLatch) {
        return false;
    }
    return !widgetAt(editorState.windowPanel.get(), x, y) &&
           !widgetAt(editorState.commandPanel.get(), x, y) && !widgetAt(editorState.editorPanel.get(), x, y);
}

void dragWindow(int stateResult) {
    if (engine::WindowSystemMovesWindow()) {
        return;
    }
    platform::Desktop& desktop = platform::CurrentDesktop();
    // A result other than 0 moves nothing. A pointer that leaves the strip with the button held
    // only pauses the drag, as dragging stays set until release.
    if (stateResult == 0 && shellState.mouseButtons != 0 && shellState.mouseY < kDragStripHeight) {
        const platform::ScreenPoint cursor = desktop.CursorPosition();
        if (windowDrag.previousButtons == 0) {
            windowDrag.startWindow = desktop.GetWindowRectangle();
            windowDrag.startCursor = cursor;
            windowDrag.dragging = true;
        } else if (windowDrag.dragging) {
            // Measured from where the drag began, not from the last frame, so rounding or skipped
            // frames add no drift. With the window's left at 100 and the cursor going from 300 to
            // 340, the new left is 140.
            desktop.MoveWindow({windowDrag.startWindow.left + cursor.x - windowDrag.startCursor.x,
                                windowDrag.startWindow.top + cursor.y - windowDrag.startCursor.y,
                                kScreenWidth, kScreenHeight});
        }
    }
    if (shellState.mouseButtons == 0) {
        windowDrag.dragging = false;
    }
    // Stored for presses outside the strip as well; otherwise a held button entering the strip
    // would look like a new press and start a drag.
    windowDrag.previousButtons = shellState.mouseButtons;
}

void ResetWindowDrag() {
    windowDrag = WindowDragState{};
}

namespace {
const core::StateReset resetWindowDrag(core::ResetStage::State, ResetWindowDrag);
} // namespace
