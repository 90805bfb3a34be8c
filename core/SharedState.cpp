// Definitions of the shared state, at their values at load.
#include "core/SharedState.h"

std::atomic<AppState> currentState{STATE_WAITING};
AppState resumeState = STATE_WAITING;

int mouseX = 0;
int mouseY = 0;
int mouseButtons = 0;
int mouseWheel = 0;

std::atomic<bool> controllerPresent{false};
int controllerFirmwareVersion = 0;
bool signaturePresent = false;
bool autoUpgradeOnAttach = false;
bool firmwareOutOfDate = false;

bool newerVersionAvailable = false;
bool exitRequested = false;

bool updatesPending = false;
std::atomic<bool> featureDataChanged{false};
std::atomic<bool> slotDataChanged[kSlotCount] = {};
bool quickWriteRequested = false;

std::atomic<int> progressPercent{0};
std::atomic<const char*> statusLine{nullptr};
std::atomic<const char*> titleLine{nullptr};
std::atomic<bool> writerBusy{false};
std::atomic<bool> firmwareWorkerRunning{false};
std::atomic<bool> fatalErrorExit{false};

void ResetSharedState() {
    currentState = STATE_WAITING;
    resumeState = STATE_WAITING;
    mouseX = mouseY = mouseButtons = mouseWheel = 0;
    controllerPresent = false;
    controllerFirmwareVersion = 0;
    signaturePresent = autoUpgradeOnAttach = firmwareOutOfDate = false;
    newerVersionAvailable = exitRequested = false;
    updatesPending = false;
    featureDataChanged = false;
    for (auto& changed : slotDataChanged) {
        changed = false;
    }
    quickWriteRequested = false;
    progressPercent = 0;
    statusLine = nullptr;
    titleLine = nullptr;
    writerBusy = false;
    firmwareWorkerRunning = false;
    fatalErrorExit = false;
}
