// The worker record, at its values at load.
#include "core/SharedState.h"

#include "core/StateReset.h"

WorkerReport workerReport;

void WorkerReport::Reset() {
    progressPercent = 0;
    statusLine = nullptr;
    titleLine = nullptr;
    writerBusy = false;
    writeFailed = false;
    firmwareWorkerRunning = false;
}

namespace {
const core::StateReset resetReport(core::ResetStage::State, [] { workerReport.Reset(); });
} // namespace
