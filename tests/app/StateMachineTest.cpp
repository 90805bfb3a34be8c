// State machine paths that need a particular order of events (the upgraded controller returning before
// its worker reports success, a plug during the fade-out), and the progress bar's picture.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "ShellHarness.h"
#include "app/StateMachine.h"
#include "controller/Attachment.h"
#include "controller/WorkerThread.h"
#include "core/SharedState.h"
#include "ui/SpriteAtlas.h"

using harness::Shell;

TEST(StateMachine, UpgradedControllerBackBeforeTheWorkerReportsSuccess) {
    Shell shell;
    shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }, 100);
    shellState.currentState = STATE_FIRMWARE_INITIALISE;
    controllerStatus.signaturePresent = false;
    // The upgrade starts; the worker writes, resets the controller and is still in its reset pause
    // while the controller leaves and returns.
    std::atomic<bool> workerMayEnd{false};
    StartWorker([&workerMayEnd] {
        while (!workerMayEnd) {
            std::this_thread::yield();
        }
    });
    workerReport.firmwareWorkerRunning = true;
    shellState.currentState = STATE_FIRMWARE_UPDATE;
    controllerLeft();
    EXPECT_EQ(shellState.currentState, STATE_FIRMWARE_UPDATE);
    controllerStatus.controllerPresent = true;
    shell.Frame();
    EXPECT_EQ(shellState.currentState, STATE_FIRMWARE_UPDATE);
    workerReport.firmwareWorkerRunning = false; // success reported
    workerMayEnd = true;
    JoinWorker();
    shell.Frame();
    EXPECT_EQ(shellState.currentState, STATE_FIRMWARE_FINAL_NOTIFICATION);
    ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }));
    EXPECT_EQ(shell.desktop.Count(kUpdatedMessage), 1);
}

TEST(StateMachine, PlugDuringTheFadeOutRestartsTheFadeInFromHidden) {
    Shell shell;
    shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }, 100);
    shell.Unplug();
    shell.Frames(10);
    ASSERT_EQ(shellState.currentState, STATE_CONTROLLER_TWEEN_OUT);
    ASSERT_LT(stateMachine.controllerFade, 1.0);
    shell.Plug();
    shell.Frames(2); // the fade-out runs on while the controller is attached
    EXPECT_EQ(shellState.currentState, STATE_CONTROLLER_TWEEN_IN);
    EXPECT_EQ(stateMachine.controllerTween.start, 1.0);
    EXPECT_EQ(stateMachine.controllerTween.step, 1);
    EXPECT_DOUBLE_EQ(stateMachine.controllerFade,
                     stateMachine.controllerTween.start +
                         stateMachine.controllerTween.change * (1 - std::pow(2.0, -1.0 / 3)));
}

TEST(StateMachine, ProgressBarFromEmptyToFull) {
    harness::ShellSetup setup;
    setup.pluggedAtStart = false;
    Shell shell(setup);
    // Waits for a controller that never comes, drawing the progress screen.
    shellState.currentState = STATE_FIRMWARE_FINAL_NOTIFICATION;
    const int height = SpriteAtlas::Current()->SpriteHeight(154) + 40;
    const int barY = ((600 - height) >> 1) - 50 + height;
    constexpr std::uint32_t kGreen = 0xFF00BE00;
    const int columns[] = {311, 312, 711, 712};

    workerReport.progressPercent = 0;
    shell.Frame();
    std::uint32_t empty[4];
    for (int k = 0; k < 4; ++k) {
        empty[k] = shell.Pixel(columns[k], barY);
    }
    // Only the dark red track: red above green, no bar.
    for (const std::uint32_t track : {empty[1], empty[2]}) {
        EXPECT_NE(track, kGreen);
        EXPECT_GT((track >> 16) & 0xFF, ((track >> 8) & 0xFF) + 0x40) << std::hex << track;
    }

    workerReport.progressPercent = 100;
    shell.Frame();
    EXPECT_EQ(shell.Pixel(311, barY), empty[0]);
    EXPECT_EQ(shell.Pixel(312, barY), kGreen);
    EXPECT_EQ(shell.Pixel(711, barY), kGreen);
    EXPECT_EQ(shell.Pixel(712, barY), empty[3]);
    EXPECT_EQ(shell.Pixel(312, barY + 19), kGreen);
    EXPECT_NE(shell.Pixel(312, barY + 20), kGreen);
    shell.SavePicture("progress-full");
}
