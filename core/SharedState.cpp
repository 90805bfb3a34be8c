// The shell's state and the worker record, at their values at load.
#include "core/SharedState.h"

#include "core/StateReset.h"

ShellState shellState;
WorkerReport workerReport;

void ShellState::Reset() {
    currentState = STATE_WAITING;
    resumeState = STATE_WAITING;
    mouseX = mouseY = mouseButtons = mouseWheel = 0;
    newerVersionAvailable = exitRequested = quickWriteRequested = false;
    fatalErrorExit = false;
}

void WorkerReport::Reset() {
    progressPercent = 0;
    statusLine = nullptr;
    titleLine = nullptr;
    writerBusy = false;
    firmwareWorkerRunning = false;
}

namespace {
const core::StateReset resetShell(core::ResetStage::State, [] {
    shellState.Reset();
    workerReport.Reset();
});
} // namespace
