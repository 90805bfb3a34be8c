// While an operation waits on the controller the frames go on: the state's picture stays on screen, input
// and device notices wait, and the operation ends as it would have on the user-interface thread.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "ShellHarness.h"
#include "ShellSteps.h"
#include "app/StateMachine.h"
#include "controller/Attachment.h"
#include "controller/ConfigImage.h"
#include "controller/ConfigWrite.h"
#include "controller/WorkerThread.h"

using harness::Attached;
using harness::Shell;

namespace {

constexpr const char* kWriteFailed = "An error occurred when updating your controller\nplease remove your "
                                     "controller and restart the application\n";
constexpr int kHeldFrames = 5;

} // namespace

TEST(BusyController, AQuickWriteHeldUpByTheControllerKeepsTheFramesGoingAndTheRemovalWaits) {
    for (const bool unplugged : {false, true}) {
        SCOPED_TRACE(unplugged ? "unplugged during the write" : "left plugged");
        Attached attached;
        Shell& shell = attached.shell;
        harness::chooseMenuItem(shell, 3, 10); // "Always active": a quick write
        // The worker is held, so the quick write waits behind it for as long as the test wants.
        std::promise<void> release;
        StartWorker([held = release.get_future().share()] { held.wait(); });
        const std::uint32_t mainScreenPixel = shell.Pixel(512, 200);
        shell.Click(960, 570);
        ASSERT_EQ(shellState.currentState, STATE_WRITING_FLASH);
        EXPECT_NE(shell.Pixel(512, 200), mainScreenPixel) << "dimmed under the busy picture";
        // Frames stepped by hand, as the harness's own step would wait for the write: the first starts it.
        ASSERT_FALSE(hgeGetHeadless()->StepFrame());
        ASSERT_TRUE(QuickWritePending());
        if (unplugged) {
            shell.Unplug();
        }
        const int presentedBefore = hgeGetHeadless()->PresentedFrames();
        for (int frame = 0; frame < kHeldFrames; ++frame) {
            ASSERT_FALSE(hgeGetHeadless()->StepFrame());
        }
        EXPECT_TRUE(QuickWritePending());
        EXPECT_EQ(shellState.currentState, STATE_WRITING_FLASH);
        EXPECT_TRUE(controllerStatus.controllerPresent) << "the removal waits for the write";
        EXPECT_EQ(hgeGetHeadless()->PresentedFrames(), presentedBefore) << "the busy picture stands still";

        release.set_value();
        if (unplugged) {
            // The write fails on its own path and the tool ends; the removal was never acted on.
            EXPECT_TRUE(shell.Frames(3));
            EXPECT_EQ(shell.desktop.Count(kWriteFailed), 1);
            EXPECT_EQ(shellState.currentState, STATE_WRITING_FLASH);
        } else {
            ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }, 10));
            EXPECT_FALSE(shellState.quickWriteRequested);
            EXPECT_EQ(shell.controller().Flash(kConfigFlashOffset, kConfigSize)[ActivationOffset(3)], 0x13);
            EXPECT_TRUE(shell.desktop.Messages().empty());
        }
    }
}

TEST(BusyController, NoticesDuringAnAttachmentWaitForItAndKeepTheirOrder) {
    harness::ShellSetup setup;
    setup.pluggedAtStart = false;
    Shell shell(setup);
    shell.Frame();
    shell.Plug();
    ASSERT_FALSE(hgeGetHeadless()->StepFrame()); // the arrival starts the attachment
    ASSERT_TRUE(AttachmentPending());
    while (AttachmentRunning()) {
        std::this_thread::yield();
    }
    // Pulled and plugged again before the attachment was acted on: the removal, handled after it, finds the
    // controller attached and lets it go, and the second arrival attaches it anew.
    shell.Unplug();
    shell.Plug();
    EXPECT_EQ(shellState.currentState, STATE_WAITING);
    shell.Frame();
    EXPECT_EQ(shellState.currentState, STATE_CONTROLLER_TWEEN_OUT);
    EXPECT_FALSE(controllerStatus.controllerPresent);
    EXPECT_TRUE(AttachmentPending());
    shell.Frame();
    EXPECT_TRUE(controllerStatus.controllerPresent);
    EXPECT_EQ(shellState.currentState, STATE_CONTROLLER_TWEEN_IN);
    EXPECT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }, 40));
}

TEST(BusyController, EscapeDuringAnAttachmentIsHandledOnceItIsActedOn) {
    harness::ShellSetup setup;
    setup.pluggedAtStart = false;
    Shell shell(setup);
    shell.Frame();
    shell.Plug();
    shell.Key(HGEK_ESCAPE); // in the frame whose notice starts the attachment
    EXPECT_FALSE(shell.Frame());
    EXPECT_TRUE(shell.Frame()) << "the attachment acted on, then the Escape";
    EXPECT_TRUE(controllerStatus.controllerPresent);
}
