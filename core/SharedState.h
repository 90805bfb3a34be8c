// State shared across subsystems: the application state, the mouse snapshot, the controller flags,
// the change flags and the variables the worker threads report through.
//
// Everything a worker thread writes or reads while it runs is atomic; the texts behind statusLine and
// titleLine are texts that stay valid for the whole run (literals, or names inside the combo library).
#pragma once

#include <atomic>
#include <cstdint>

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

// The firmware version the tool carries, and below which a controller's firmware is out of date.
inline constexpr int bundledFirmwareVersion = 0x0233;

inline constexpr int kSlotCount = 4;

// Application state (the worker starters set it before their thread starts).
extern std::atomic<AppState> currentState;
extern AppState resumeState;

// Mouse snapshot, taken once a frame by the frame function.
extern int mouseX;
extern int mouseY;
extern int mouseButtons; // bit 0 left, bit 1 right
extern int mouseWheel;

// Controller flags kept by attachment.
extern std::atomic<bool> controllerPresent;
extern int controllerFirmwareVersion;
extern bool signaturePresent;
extern bool autoUpgradeOnAttach;
extern bool firmwareOutOfDate;

// Start-up and exit flags.
extern bool newerVersionAvailable;
extern bool exitRequested;

// Change flags: what the controller does not hold yet.
extern bool updatesPending;
extern std::atomic<bool> featureDataChanged;
extern std::atomic<bool> slotDataChanged[kSlotCount];
extern bool quickWriteRequested;

// What the workers report; drawn by the progress screen once a frame.
extern std::atomic<int> progressPercent;
extern std::atomic<const char*> statusLine; // nullptr: none
extern std::atomic<const char*> titleLine;  // nullptr: none
extern std::atomic<bool> writerBusy;
extern std::atomic<bool> firmwareWorkerRunning;
extern std::atomic<bool> fatalErrorExit;

// Back to the values at load, so tests never leak state into each other.
void ResetSharedState();
