// The application state machine: where each frame's mouse input goes, the fades between the waiting and
// main screens, the sequencing of writes and of the firmware upgrade, and the per-state pictures.
#pragma once

#include "core/SharedState.h"
#include "ui/Tween.h"

// 1.0: main screen hidden, 0.0: fully shown.
extern double controllerFade;
extern Tween controllerTween;
// Whether a widget or the screen took the current press.
extern int pressTaken;
// shellState.mouseButtons of the previous call of an input handler.
extern int previousButtons;
// Swallows the rest of the press that closed the slot menu.
extern bool menuCloseLatch;
// The full write after an upgrade ends with the "updated" message.
extern bool firmwareJustUpdated;

inline constexpr const char* kUpdatedMessage = "Your controller had been updated to the latest version.\n \n";
inline constexpr const char* kUpdatesLostMessage = "WARNING : CONTROLLER UPDATES LOST!";

// Once a frame: 1 when the mouse was taken, 0 when not, -1 when the program is to end.
int stepStateMachine();
// Attachment's hooks.
void controllerArrived();
void controllerLeft();
// The picture of the current state, over the main screen.
void drawStateOverlay();

// The widget event of this frame: 1 held, 3 just released, 2 moved; with the wheel bits when asked.
int widgetEvent(bool withWheel);
// The input handlers' result rule; stores the buttons for the next frame.
int finishInput(bool pressTakenNow);

// Back to the values at load.
void ResetStateMachine();
