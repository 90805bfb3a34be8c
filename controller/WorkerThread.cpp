// The worker thread: each new body waits for the one before it, so bodies run one after another.
#include "controller/WorkerThread.h"
#include "core/StateReset.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace {

std::atomic<int> bodiesNotFinished{0};

struct LatestWorker {
    std::mutex mutex;
    std::thread thread;
    // A worker still running at exit is waited for rather than abandoned.
    ~LatestWorker() {
        if (thread.joinable()) {
            thread.join();
        }
    }
};
LatestWorker latest;

} // namespace

void StartWorker(std::function<void()> body) {
    std::lock_guard lock(latest.mutex);
    ++bodiesNotFinished;
    std::thread previous = std::move(latest.thread);
    latest.thread = std::thread([previous = std::move(previous), body = std::move(body)]() mutable {
        if (previous.joinable()) {
            previous.join();
        }
        body();
        // What the body holds (the link) goes before anyone is told that it finished.
        body = nullptr;
        --bodiesNotFinished;
    });
}

bool WorkerRunning() {
    return bodiesNotFinished > 0;
}

void JoinWorker() {
    std::thread finishing;
    {
        std::lock_guard lock(latest.mutex);
        finishing = std::move(latest.thread);
    }
    if (finishing.joinable()) {
        finishing.join();
    }
}

namespace {
const core::StateReset joinWorkers(core::ResetStage::Workers, JoinWorker);
} // namespace
