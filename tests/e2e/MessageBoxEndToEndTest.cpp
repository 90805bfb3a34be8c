// The tool's own message boxes in the whole tool on the headless engine: the firmware question answered with
// the mouse and with Enter, the frames drawn while a box is up, an error box, and the unsaved-changes
// question over the main screen; then a controller pulled out in the middle of its firmware upgrade.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ShellHarness.h"
#include "ShellSteps.h"
#include "app/StateMachine.h"
#include "app/UpgradeSettings.h"
#include "controller/Attachment.h"
#include "controller/ConfigImage.h"
#include "core/ByteOrder.h"
#include "core/SharedState.h"
#include "device/Commands.h"
#include "editors/ScreenFonts.h"
#include "ui/MessageBox.h"

using harness::Attached;
using harness::logged;
using harness::paletteCentre;
using harness::Shell;
using harness::ShellSetup;
using harness::slotCentre;
using platform::BoxKind;
using platform::MessageKind;

namespace {

const std::string kFirmwareQuestion =
    "The firmware version on your controller is out of date\n \nWould you like to upgrade it now?\n \n";
const std::string kMustUpgradeFirmware =
    "You must upgrade to the latest version of the firmware for your\ncontroller to be able to use this "
    "software\n \n";
const std::string kExitQuestion = "Controller updates not saved\nAre you sure you want to exit?";
const std::string kUpdatedMessage = "Your controller had been updated to the latest version.\n \n";

constexpr int kOldFirmware = 0x0232;

ShellSetup outdatedControllerWithOwnBoxes() {
    ShellSetup setup;
    // Its flash holds a configuration made for its own firmware, so attaching it shows no box of its own.
    setup.factoryConfiguration = false;
    setup.controller.firmwareVersion = kOldFirmware;
    setup.controller.oldFirmwareVersion = kOldFirmware;
    setup.controller.upgradedFirmwareVersion = 0x0233;
    // Plugged once the harness can answer boxes, which it can only once the tool has started.
    setup.pluggedAtStart = false;
    setup.ownBoxes = true;
    return setup;
}

Shell& withFactoryConfiguration(Shell& shell) {
    ConfigImage image = defaultConfig;
    core::WriteLe16(image.data(), kFirmwareVersionOffset, kOldFirmware);
    SealConfig(image);
    shell.controller().LoadFlash(kConfigFlashOffset, image.data(), image.size());
    return shell;
}

struct Point {
    int x, y;
};

// The centre of a box's button (0: Yes or OK, 1: No), laid out as the tool lays it out.
Point buttonCentre(BoxKind kind, const std::string& text, int button) {
    const UIMessageBox probe(kind, text, editors::smallFont, editors::largeFont, 1024, 600);
    const BoxRectangle& rectangle = probe.Layout().buttons.at(button);
    return {rectangle.x + rectangle.w / 2, rectangle.y + rectangle.h / 2};
}

// One channel of a colour under the black half-alpha layer.
std::uint32_t dimmed(std::uint32_t argb, int shift) {
    return ((argb >> shift) & 0xFF) * 128 / 255;
}

// Clicks (press, then release) at the point in frames first and first + 1 of a box.
void clickDuring(Shell& shell, int frame, int first, Point at) {
    shell.PointerAt(at.x, at.y);
    if (frame == first) {
        shell.Buttons(true, false);
    } else if (frame == first + 1) {
        shell.Buttons(false, false);
    }
}

TEST(OwnMessageBoxes, FirmwareQuestionByMouseThenTheUpdatedNoticeByEnter) {
    Shell shell(outdatedControllerWithOwnBoxes());
    withFactoryConfiguration(shell);
    ASSERT_TRUE(shell.started());
    shell.Frames(2);
    const std::uint32_t before = shell.Pixel(40, 300);
    const Point yes = buttonCentre(BoxKind::Question, kFirmwareQuestion, 0);
    int box = -1;
    std::uint32_t behindTheBox = 0;
    int presentedWhileUp = 0;
    AppState stateUnderQuestion = MAX_APP_STATES;
    shell.OnModalFrame([&](int frame) {
        if (frame == 0) {
            ++box;
        }
        if (box == 0) {
            if (frame == 0) {
                stateUnderQuestion = shellState.currentState;
            }
            if (frame > 20) {
                ADD_FAILURE() << "the question was not answered";
                shell.Key(HGEK_ESCAPE);
            }
            if (frame == 1) {
                behindTheBox = shell.Pixel(40, 300);
                presentedWhileUp = hgeGetHeadless()->PresentedFrames();
                shell.SavePicture("own-box-firmware-question");
                shell.PointerAt(yes.x, yes.y); // hover: the Yes button lights up
            }
            if (frame == 3) {
                presentedWhileUp = hgeGetHeadless()->PresentedFrames() - presentedWhileUp;
            }
            if (frame >= 4) {
                clickDuring(shell, frame, 4, yes);
            }
        } else if (frame == 2) {
            shell.SavePicture("own-box-updated-notice");
            shell.Key(HGEK_ENTER);
        }
    });
    shell.Plug();
    shell.Frames(2); // attaches, then asks in the tool's own box
    ASSERT_EQ(shell.desktop.Messages().size(), 1u);
    EXPECT_EQ(shell.desktop.Messages()[0],
              (platform::RecordedMessage{MessageKind::Question, kFirmwareQuestion, true}));
    EXPECT_NE(stateUnderQuestion, STATE_UPDATE_ERROR);
    // The frames went on while the box was up: the dim layer over what was on screen, and the hover shown.
    EXPECT_EQ((behindTheBox >> 16) & 0xFF, dimmed(before, 16));
    EXPECT_EQ((behindTheBox >> 8) & 0xFF, dimmed(before, 8));
    EXPECT_EQ(behindTheBox & 0xFF, dimmed(before, 0));
    EXPECT_GE(presentedWhileUp, 1);

    ASSERT_TRUE(
        shell.FramesUntil([] { return shellState.currentState == STATE_FIRMWARE_FINAL_NOTIFICATION; }));
    shell.CompleteReset();
    ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }));
    shell.Frames(3);
    EXPECT_EQ(box, 3) << "the question, the replaced configuration, the upgrade's notice, the restore offer";
    EXPECT_EQ(shell.desktop.Count(kRestoreSettingsQuestion), 1);
    EXPECT_EQ(shell.desktop.Count(kUpdatedMessage), 1);
    EXPECT_EQ(controllerStatus.controllerFirmwareVersion, 0x0233);
    shell.SavePicture("own-box-main-screen-after-upgrade");
}

TEST(OwnMessageBoxes, DecliningTheUpgradeShowsTheErrorBoxAndEnds) {
    Shell shell(outdatedControllerWithOwnBoxes());
    withFactoryConfiguration(shell);
    shell.Frames(2);
    const Point no = buttonCentre(BoxKind::Question, kFirmwareQuestion, 1);
    int box = -1;
    shell.OnModalFrame([&](int frame) {
        if (frame == 0) {
            ++box;
        }
        if (box == 0) {
            // A press held from before the box opened is not a click: its release on No answers nothing.
            if (frame == 0) {
                shell.PointerAt(no.x, no.y);
                shell.Buttons(true, false);
            } else if (frame == 1) {
                shell.Buttons(false, false);
            } else {
                clickDuring(shell, frame, 3, no);
            }
        } else {
            if (frame == 1) {
                shell.SavePicture("own-box-error");
            }
            shell.Key(frame == 2 ? HGEK_ESCAPE : 0);
        }
    });
    shell.Plug();
    EXPECT_FALSE(shell.Frame()) << "the arrival starts the attachment";
    EXPECT_TRUE(shell.Frame()) << "declined: the tool ends";
    EXPECT_EQ(shell.desktop.Messages(),
              (std::vector<platform::RecordedMessage>{{MessageKind::Question, kFirmwareQuestion, false},
                                                      {MessageKind::Error, kMustUpgradeFirmware, false}}));
}

TEST(OwnMessageBoxes, UnsavedChangesQuestionOverTheMainScreen) {
    ShellSetup setup;
    setup.ownBoxes = true;
    setup.pluggedAtStart = false;
    Shell shell(setup);
    shell.Frames(2);
    shell.Plug();
    ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }, 100));
    shell.Drag(paletteCentre(editors::FEATURE_RAPID_FIRE).x, paletteCentre(editors::FEATURE_RAPID_FIRE).y,
               slotCentre(0).x, slotCentre(0).y);
    shell.Frames(2);
    ASSERT_TRUE(configState.updatesPending);
    int box = -1;
    shell.OnModalFrame([&](int frame) {
        if (frame == 0) {
            ++box;
        }
        if (frame == 1 && box == 0) {
            shell.SavePicture("own-box-unsaved-changes");
        }
        // The first is answered No with Escape, the second Yes with Enter.
        shell.Key(frame == 2 ? (box == 0 ? HGEK_ESCAPE : HGEK_ENTER) : 0);
    });
    shell.Key(HGEK_ESCAPE);
    EXPECT_FALSE(shell.Frame()) << "No: the tool goes on";
    EXPECT_EQ(shellState.currentState, STATE_WORKING);
    shell.Frames(2);
    shell.Key(HGEK_ESCAPE);
    EXPECT_TRUE(shell.Frame()) << "Yes: the tool ends";
    EXPECT_EQ(shell.desktop.Count(kExitQuestion), 2);
}

// Pulled out while the firmware body is written: the reason and the way on, then on its return one question
// over the main screen, and Yes upgrades it.
TEST(RemovalDuringUpgrade, ReasonThenOneQuestionOnItsReturnAndYesUpgrades) {
    Shell shell(outdatedControllerWithOwnBoxes());
    withFactoryConfiguration(shell);
    shell.Frames(2);
    const Point yes = buttonCentre(BoxKind::Question, kFirmwareQuestion, 0);
    std::vector<AppState> statesUnderBoxes;
    shell.OnModalFrame([&](int frame) {
        if (frame == 0) {
            statesUnderBoxes.push_back(shellState.currentState);
        }
        if (frame == 1 && statesUnderBoxes.size() == 2) {
            shell.SavePicture("removal-during-upgrade-question-again");
        }
        if (statesUnderBoxes.size() <= 2) {
            clickDuring(shell, frame, 2, yes);
        } else if (statesUnderBoxes.size() <= 4) {
            shell.Key(frame == 1 ? HGEK_ENTER : 0);
        } else {
            shell.Key(frame == 1 ? HGEK_ESCAPE : 0); // the restore offer declined: the defaults stay
        }
    });
    // The hundredth body write takes the controller off the bus.
    shell.controller().FailNextRequest(device::kCodeWriteFlash, sim::Fault::Removal, 100);
    shell.Plug();
    shell.Frames(2);
    ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_UPDATE_ERROR; }));
    EXPECT_FALSE(controllerStatus.controllerPresent);
    EXPECT_STREQ(workerReport.statusLine.load(), "Reprogramming firmware failed");
    EXPECT_TRUE(logged("Reprogramming firmware failed"));
    shell.Frame();
    shell.SavePicture("removal-during-upgrade-error");

    // Back: greeted afresh, and only then asked, over the main screen.
    shell.Plug();
    shell.Frames(2);
    EXPECT_EQ(shellState.currentState, STATE_CONTROLLER_TWEEN_IN);
    EXPECT_EQ(shell.desktop.Count(kFirmwareQuestion), 1) << "not over the error picture";
    shell.Frame();
    ASSERT_EQ(shell.desktop.Count(kFirmwareQuestion), 2);
    ASSERT_EQ(statesUnderBoxes.size(), 2u);
    EXPECT_EQ(statesUnderBoxes[1], STATE_CONTROLLER_TWEEN_IN);

    ASSERT_TRUE(
        shell.FramesUntil([] { return shellState.currentState == STATE_FIRMWARE_FINAL_NOTIFICATION; }));
    shell.CompleteReset();
    ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }));
    shell.Frames(3);
    EXPECT_EQ(shell.desktop.Count(kUpdatedMessage), 1);
    EXPECT_EQ(controllerStatus.controllerFirmwareVersion, 0x0233);
    EXPECT_EQ(shell.controller().Flash(kConfigFlashOffset, kConfigSize), harness::SealedDefaultImage());
    // One box at a time, each answered before the next: the upgraded controller's old configuration is
    // then replaced, and says so, before the upgrade's own notice.
    EXPECT_EQ(shell.desktop.Messages(), (std::vector<platform::RecordedMessage>{
                                            {MessageKind::Question, kFirmwareQuestion, true},
                                            {MessageKind::Question, kFirmwareQuestion, true},
                                            {MessageKind::Error, kConfigResetMessage, false},
                                            {MessageKind::Notice, kUpdatedMessage, false},
                                            {MessageKind::Question, kRestoreSettingsQuestion, false}}));
}

} // namespace

namespace {

// A failure with the controller still plugged in: the error picture after the worker's pause, and the same
// way on, a replug, which asks again.
TEST(FailedUpgrade, AReplugAsksAgainOverTheMainScreen) {
    ShellSetup setup = outdatedControllerWithOwnBoxes();
    setup.ownBoxes = false;
    Shell shell(setup);
    withFactoryConfiguration(shell);
    shell.controller().FailNextRequest(device::kCodeEraseFlash, sim::Fault::EraseFailure);
    shell.desktop.QueueAnswer(true);
    shell.Plug();
    ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_UPDATE_ERROR; }));
    EXPECT_STREQ(workerReport.statusLine.load(), "Erasing flash failed");
    shell.Unplug();
    shell.Frame();
    EXPECT_EQ(shellState.currentState, STATE_UPDATE_ERROR);
    shell.Plug();
    shell.Frames(2); // the notice starts the attachment, the next frame acts on it
    EXPECT_EQ(shellState.currentState, STATE_CONTROLLER_TWEEN_IN);
    EXPECT_EQ(shell.desktop.Count(kFirmwareQuestion), 1);
    // Declined this time: the tool ends as on any declined upgrade.
    EXPECT_TRUE(shell.Frame());
    EXPECT_EQ(shell.desktop.Texts(MessageKind::Question),
              (std::vector<std::string>{kFirmwareQuestion, kFirmwareQuestion}));
    EXPECT_EQ(shell.desktop.Texts(MessageKind::Error), (std::vector<std::string>{kMustUpgradeFirmware}));
}

} // namespace
