// Work that must run on the user-interface thread (message boxes) handed over by the worker threads.
#pragma once

#include <functional>

namespace core {

// Runs the task on the user-interface thread and waits for it. While no frame loop pumps tasks
// (unit tests, start-up), or when called on the user-interface thread itself, it runs at once.
void RunOnUiThread(const std::function<void()>& task);

// The frame loop marks the calling thread as the user-interface thread and pumps between frames.
void BeginUiThreadPump();
void PumpUiThreadTasks();
// Runs what is still queued and stops pumping; later tasks run on their own thread.
void EndUiThreadPump();

} // namespace core
