// State machine paths that need a particular order of events: the upgraded controller returning before
// its worker reports success, and a plug during the fade-out.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "ShellHarness.h"
#include "app/StateMachine.h"
#include "controller/WorkerThread.h"
#include "core/SharedState.h"

using harness::Shell;

TEST(StateMachine, UpgradedControllerBackBeforeTheWorkerReportsSuccess) {
    Shell shell;
    shell.FramesUntil([] { return currentState == STATE_WORKING; }, 100);
    currentState = STATE_FIRMWARE_INITIALISE;
    signaturePresent = false;
    // The upgrade starts; the worker writes, resets the controller and is still in its reset pause
    // while the controller leaves and returns.
    std::atomic<bool> workerMayEnd{false};
    StartWorker([&workerMayEnd] {
        while (!workerMayEnd) {
            std::this_thread::yield();
        }
    });
    firmwareWorkerRunning = true;
    currentState = STATE_FIRMWARE_UPDATE;
    controllerLeft();
    EXPECT_EQ(currentState, STATE_FIRMWARE_UPDATE);
    controllerPresent = true;
    shell.Frame();
    EXPECT_EQ(currentState, STATE_FIRMWARE_UPDATE);
    firmwareWorkerRunning = false; // success reported
    workerMayEnd = true;
    JoinWorker();
    shell.Frame();
    EXPECT_EQ(currentState, STATE_FIRMWARE_FINAL_NOTIFICATION);
    ASSERT_TRUE(shell.FramesUntil([] { return currentState == STATE_WORKING; }));
    EXPECT_EQ(shell.desktop.Count(kUpdatedMessage), 1);
}

TEST(StateMachine, PlugDuringTheFadeOutRestartsTheFadeInFromHidden) {
    Shell shell;
    shell.FramesUntil([] { return currentState == STATE_WORKING; }, 100);
    shell.Unplug();
    shell.Frames(10);
    ASSERT_EQ(currentState, STATE_CONTROLLER_TWEEN_OUT);
    ASSERT_LT(controllerFade, 1.0);
    shell.Plug();
    shell.Frame();
    EXPECT_EQ(currentState, STATE_CONTROLLER_TWEEN_IN);
    EXPECT_EQ(controllerTween.start, 1.0);
    EXPECT_EQ(controllerTween.step, 1);
    EXPECT_DOUBLE_EQ(controllerFade,
                     controllerTween.start + controllerTween.change * (1 - std::pow(2.0, -1.0 / 3)));
}
