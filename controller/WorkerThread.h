// The one worker thread at a time that the full update and the firmware upgrade run on.
#pragma once

#include <functional>

// Starts body on a new thread. A worker still running is never overlapped: the new body begins only once
// the previous one has ended, so two bodies never use the controller link together.
void StartWorker(std::function<void()> body);

// True from StartWorker until the last started body has returned.
bool WorkerRunning();

// Waits for every started body to end (shutdown and tests).
void JoinWorker();
