// Waiting for work on its own thread until a deadline, and parking work that was given up on.
#include "engine/DeadlineWorker.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {
namespace {

// Owned jointly by the caller and the worker, so either may go first.
struct DeadlineJob {
    std::function<void(const std::atomic<bool>&)> work;
    std::atomic<bool> abandoned = false;
    std::mutex mutex;
    std::condition_variable finishedSignal;
    bool finished = false;
};

} // namespace

bool RunWithDeadline(std::function<void(const std::atomic<bool>& abandoned)> work,
                     std::chrono::milliseconds deadline) {
    auto job = std::make_shared<DeadlineJob>();
    job->work = std::move(work);
    std::thread([job] {
        job->work(job->abandoned);
        std::lock_guard lock(job->mutex);
        job->finished = true;
        job->finishedSignal.notify_all();
    }).detach();
    std::unique_lock lock(job->mutex);
    if (job->finishedSignal.wait_for(lock, deadline, [&job] { return job->finished; })) {
        return true;
    }
    job->abandoned = true;
    return false;
}

void ParkAbandonedThread() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::hours(24));
    }
}

} // namespace engine
