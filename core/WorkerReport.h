// The small record a worker thread reports through while the user-interface thread draws it: every field
// is atomic, and the texts behind statusLine and titleLine stay valid for the whole run (literals, or
// names inside the combo library).
#pragma once

#include <atomic>

struct WorkerReport {
    std::atomic<int> progressPercent{0};
    std::atomic<const char*> statusLine{nullptr}; // nullptr: none
    std::atomic<const char*> titleLine{nullptr};  // nullptr: none
    std::atomic<bool> writerBusy{false};
    // How the last full update ended; read once writerBusy is false.
    std::atomic<bool> writeFailed{false};
    std::atomic<bool> firmwareWorkerRunning{false};
    // The firmware worker stopped at a failed step (its reason is in statusLine) and is only pausing before
    // it ends; cleared when an upgrade begins.
    std::atomic<bool> firmwareFailed{false};

    void Reset();
};
