// The application state machine: where each frame's mouse input goes, the fades between the waiting and
// main screens, the sequencing of writes and of the firmware upgrade, and the per-state pictures.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/SharedState.h"
#include "core/WorkerReport.h"
#include "ui/Tween.h"

enum AppState : std::int32_t {
    STATE_WAITING = 0,
    STATE_CONTROLLER_TWEEN_IN = 1,
    STATE_CONTROLLER_TWEEN_OUT = 2,
    STATE_TRANS_TWEEN_PALETTE_IN = 3,
    STATE_TRANS_TWEEN_PALETTE_OUT = 4,
    STATE_WORKING = 5,
    STATE_EDITING_APP = 6,
    STATE_PRESETS = 7,
    STATE_WRITING_FLASH = 8,
    STATE_LOADING_MACROS = 9,
    STATE_FLASH_READ_START = 10,
    STATE_FLASH_READ_WAIT = 11,
    STATE_FLASH_WRITE_START = 12,
    STATE_FLASH_WRITE_WAIT = 13,
    STATE_FIRMWARE_INITIALISE = 14,
    STATE_FIRMWARE_UPDATE = 15,
    STATE_FIRMWARE_FINAL_NOTIFICATION = 16,
    STATE_UPDATE_ERROR = 17,
    MAX_APP_STATES = 18,
};

// The application state, assigned in this file only, and what the frame loop reads each frame.
struct ShellState {
    std::atomic<AppState> currentState{STATE_WAITING};
    AppState resumeState = STATE_WAITING;

    // Mouse snapshot, taken once a frame by the frame function.
    int mouseX = 0;
    int mouseY = 0;
    int mouseButtons = 0; // bit 0 left, bit 1 right
    int mouseWheel = 0;

    // Start-up and exit flags.
    bool newerVersionAvailable = false;
    bool exitRequested = false;
    bool quickWriteRequested = false;
    std::atomic<bool> fatalErrorExit{false};

    void Reset();
};
extern ShellState shellState;

// What the workers report, drawn by the progress screen once a frame. The workers get it when they start.
extern WorkerReport workerReport;

struct StateMachineState {
    // 1.0: main screen hidden, 0.0: fully shown.
    double controllerFade = 1.0;
    Tween controllerTween;
    // Whether a widget or the screen took the current press.
    int pressTaken = 0;
    // shellState.mouseButtons of the previous call of an input handler.
    int previousButtons = 0;
    // Swallows the rest of the press that closed the slot menu.
    bool menuCloseLatch = false;
    // The full write after an upgrade ends with the "updated" message.
    bool firmwareJustUpdated = false;
};
extern StateMachineState stateMachine;

inline constexpr const char* kUpdatedMessage = "Your controller had been updated to the latest version.\n \n";
inline constexpr const char* kUpdatesLostMessage = "WARNING : CONTROLLER UPDATES LOST!";
// A quick or a full write failed; the program ends after it.
inline constexpr const char* kWriteFailedMessage =
    "An error occurred when updating your controller\nplease remove your controller and restart the "
    "application\n";

// The upgrade and its error picture, where arrivals and removals only feed the upgrade's own steps.
bool IsUpgradeState(AppState state);
// The states the progress screen is drawn in.
bool ShowsProgress(AppState state);
// The states in which the controller is being written or upgraded, when the tool must not end.
bool WritesTheController(AppState state);

// Once a frame: 1 when the mouse was taken, 0 when not, -1 when the program is to end.
int stepStateMachine();
// The slot's editing panel opened: false when its feature cannot be edited.
bool beginEditing(int slot);
// The player accepted the firmware upgrade.
void beginFirmwareUpgrade();
// The quick write asked for by the write button has been done.
void finishQuickWrite();
// A device notice: starts attaching the controller (devicePath nullptr: the first one found); the result is
// acted on by collectControllerOutcomes.
void controllerNoticed(const char* devicePath);
// An attachment, signature clear or quick write runs on the worker, or its result has not been acted on:
// the frames then take no input and device notices wait, as they would for an operation on this thread.
bool controllerBusy();
// Once a frame, first: turns a finished attachment or signature clear into states and messages.
void collectControllerOutcomes();
// A frame while the controller is busy: the state's picture stays, only the fades run on.
void stepWhileBusy();
// The controller's removal notice.
void controllerRemoved();
// What the shell does when the controller arrived or left.
void controllerArrived();
void controllerLeft();
// The picture of the current state, over the main screen.
void drawStateOverlay();

// The widget event of this frame (kUIEventHeld, kUIEventReleased or kUIEventNoButton), with the wheel bits
// when asked.
int widgetEvent(bool withWheel);
// The input handlers' result rule; stores the buttons for the next frame.
int finishInput(bool pressTakenNow);

// Back to the values at load.
void ResetStateMachine();
