// Tasks handed to the user-interface thread run there, in order, and their callers wait for them.
#include "core/UiThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Checks that a task runs at once without a pump, on the pumping thread while one is active, and
// that ending the pump frees its worker.
TEST(UiThread, RunsAtOnceWhileNothingPumps) {
    bool ran = false;
    core::RunOnUiThread([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(UiThread, WorkerWaitsUntilThePumpRunsItsTask) {
    core::BeginUiThreadPump();
    const auto uiThread = std::this_thread::get_id();
    std::atomic<bool> finished{false};
    std::thread::id ranOn;
    std::thread worker([&] {
        core::RunOnUiThread([&] { ranOn = std::this_thread::get_id(); });
        finished = true;
    });
    // Joining here instead would hang, as the worker is blocked until this thread runs its task.
    while (!finished) {
        core::PumpUiThreadTasks();
        std::this_thread::yield();
    }
    worker.join();
    core::EndUiThreadPump();
    EXPECT_EQ(ranOn, uiThread);
}

TEST(UiThread, EndingThePumpReleasesAWaitingWorker) {
    core::BeginUiThreadPump();
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        core::RunOnUiThread([] {});
        finished = true;
    });
    // The worker may hand over its task before or after this.
    core::EndUiThreadPump();
    worker.join();
    EXPECT_TRUE(finished);
}
