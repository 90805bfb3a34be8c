// Moving the borderless window by its top strip: the window system moves it for a press the drag test
// allows; where it cannot, the frame function moves it with the pointer.
#pragma once

#include "platform/Desktop.h"

inline constexpr int kDragStripHeight = 25;

// The frame function's own drag, where the window system does not move the window.
struct WindowDragState {
    int previousButtons = 0;
    // A drag begins only with a press in the strip; a press that began elsewhere never moves the window.
    bool dragging = false;
    platform::WindowRectangle startWindow;
    platform::ScreenPoint startCursor;
};
extern WindowDragState windowDrag;

// Whether a press at (x, y) starts a window move: in the strip, on no widget, with no menu taking the mouse.
bool windowDragAllowedAt(int x, int y);

// Once a frame after the state machine (its result): moves the window while a press that no widget took
// goes on in the strip, unless the window system moves it.
void dragWindow(int stateResult);

// Back to the values at load.
void ResetWindowDrag();
