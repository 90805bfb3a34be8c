// The one worker thread at a time that the writes and the firmware upgrade run on, and the results the
// user-interface thread takes from the operations it starts there.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

// Starts body on a new thread. A worker still running is never overlapped: the new body begins only once
// the previous one has ended, so two bodies never use the controller link together.
void StartWorker(std::function<void()> body);

// True from StartWorker until the last started body has returned.
bool WorkerRunning();

// Waits for every started body to end (shutdown and tests).
void JoinWorker();

// Where a WorkerResult's body runs: after every body started before it, as the writers do, or on a thread of
// its own beside them (an attachment opens a link of its own, so it need not wait for a worker to let go of
// the old one).
enum class WorkerQueue { AfterEarlierBodies, Alongside };

// What one body started on a worker thread returns, for the user-interface thread to take once a frame finds
// it there: the body works only on what it was given, and nothing shared changes until the result is taken.
template <class Result> class WorkerResult {
public:
    explicit WorkerResult(WorkerQueue queue) : queue_(queue) {}
    ~WorkerResult() { Drop(); }
    WorkerResult(const WorkerResult&) = delete;
    WorkerResult& operator=(const WorkerResult&) = delete;

    void Start(std::function<Result()> body) {
        auto slot = std::make_shared<Slot>();
        slot_ = slot;
        auto run = [slot, body = std::move(body)]() mutable {
            Result result = body();
            // What the body holds (the link) goes before the result is handed over.
            body = nullptr;
            slot->result = std::move(result);
            slot->done = true;
        };
        if (queue_ == WorkerQueue::AfterEarlierBodies) {
            StartWorker(std::move(run));
        } else {
            JoinOwnThread();
            ownThread_ = std::thread(std::move(run));
        }
    }
    // Started and not taken yet.
    bool Pending() const { return slot_ != nullptr; }
    // Started and its body has not returned yet.
    bool Running() const { return slot_ && !slot_->done; }
    // The result once the body has returned; nullopt while it runs, and when nothing is pending.
    std::optional<Result> Take() {
        if (!slot_ || !slot_->done) {
            return std::nullopt;
        }
        JoinOwnThread();
        const std::shared_ptr<Slot> slot = std::move(slot_);
        slot_.reset();
        return std::move(slot->result);
    }
    // Waits for the body and takes its result (shutdown, and callers without a frame loop).
    std::optional<Result> Finish() {
        if (slot_) {
            if (queue_ == WorkerQueue::AfterEarlierBodies) {
                JoinWorker();
            }
            JoinOwnThread();
        }
        return Take();
    }
    // Waits for the body and forgets its result (the state reset).
    void Drop() {
        JoinOwnThread();
        slot_.reset();
    }

private:
    struct Slot {
        std::atomic<bool> done{false};
        Result result{};
    };
    void JoinOwnThread() {
        if (ownThread_.joinable()) {
            ownThread_.join();
        }
    }
    WorkerQueue queue_;
    std::shared_ptr<Slot> slot_;
    std::thread ownThread_;
};
