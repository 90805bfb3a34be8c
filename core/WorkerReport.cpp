// The worker record's reset.
#include "core/WorkerReport.h"

// Stores the start-up values one by one; each store is atomic, the whole reset is not.
void WorkerReport::Reset() {
    progressPercent = 0;
    statusLine = nullptr;
    titleLine = nullptr;
    writerBusy = false;
    writeFailed = false;
    firmwareWorkerRunning = false;
    firmwareFailed = false;
}
