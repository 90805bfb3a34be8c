// The application states and the state of the shell: the current state, the mouse snapshot of this frame
// and the start-up and exit flags.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/WorkerReport.h"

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

// What the workers report; drawn by the progress screen once a frame.
extern WorkerReport workerReport;
