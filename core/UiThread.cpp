// A queue of tasks with a completion wait per task.
#include "core/UiThread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace core {
namespace {

// Passes tasks from other threads to the pumping thread. RunOnUiThread queues a pointer to a
// record on its own stack and sleeps until the pump has run the task and set done, which keeps
// both record and task alive meanwhile.
struct PendingTask {
    const std::function<void()>* task;
    bool done = false;
};

std::mutex queueMutex;
std::condition_variable taskDone;
std::deque<PendingTask*> queue;
bool pumping = false;
std::thread::id uiThread;

} // namespace

void RunOnUiThread(const std::function<void()>& task) {
    std::unique_lock lock(queueMutex);
    if (!pumping || std::this_thread::get_id() == uiThread) {
        lock.unlock();
        task();
        return;
    }
    PendingTask pending{&task};
    queue.push_back(&pending);
    taskDone.wait(lock, [&] { return pending.done; });
}

void BeginUiThreadPump() {
    std::lock_guard lock(queueMutex);
    pumping = true;
    uiThread = std::this_thread::get_id();
}

void PumpUiThreadTasks() {
    std::unique_lock lock(queueMutex);
    while (!queue.empty()) {
        PendingTask* pending = queue.front();
        queue.pop_front();
        // Unlocked while the task runs, so other threads can queue more and the task itself may
        // call RunOnUiThread without deadlock.
        lock.unlock();
        (*pending->task)();
        lock.lock();
        // Set under the lock; once it is released the waiter may return and its record is gone.
        pending->done = true;
        taskDone.notify_all();
    }
}

void EndUiThreadPump() {
    {
        std::lock_guard lock(queueMutex);
        // Cleared under the mutex that RunOnUiThread holds while it checks and queues, so no task
        // can slip in after the final pump and wait forever.
        pumping = false;
    }
    PumpUiThreadTasks();
}

} // namespace core
