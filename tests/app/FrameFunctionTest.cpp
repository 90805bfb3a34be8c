// The frame function on the headless engine: Escape, the window drag, the mouse snapshot, the prompts,
// the about box and the device notices.
#include <gtest/gtest.h>

#include <algorithm>

#include "ShellHarness.h"
#include "app/Application.h"
#include "app/StateMachine.h"
#include "controller/Attachment.h"
#include "controller/ConfigImage.h"
#include "core/Log.h"
#include "core/SharedState.h"

using harness::Shell;
using harness::ShellSetup;

namespace {

// Drives the shell frame by frame, starting with no controller plugged in, and checks the message
// boxes, the log, the window moves and whether a frame ends the program, which it tells by
// returning true. A test sets keys, the pointer or shared state such as shellState and
// controllerStatus, then runs the frame that reacts to it. Answers to questions and results of
// opening an address are given to the simulated desktop beforehand, because the frame asks for
// them while it runs. Some tests call the application's functions directly instead of running a
// frame.
const std::string kNoBrowser = "No web browser could be started.\nPlease open this address yourself:\n \n";

ShellSetup withoutController() {
    ShellSetup setup;
    setup.pluggedAtStart = false;
    return setup;
}

} // namespace

TEST(FrameFunction, EscapeEndsAtOnceWithNothingPending) {
    Shell shell(withoutController());
    ASSERT_TRUE(shell.started());
    // A frame without a key goes on, which shows that the end two lines below comes from Escape.
    EXPECT_FALSE(shell.Frame());
    shell.Key(HGEK_ESCAPE);
    EXPECT_TRUE(shell.Frame());
    EXPECT_TRUE(shell.desktop.Messages().empty());
}

TEST(FrameFunction, EscapeWithPendingUpdatesAsksFirst) {
    Shell shell(withoutController());
    configState.updatesPending = true;
    // The answers are used in this order: the first Escape is answered no and the program runs on,
    // the second is answered yes and it ends.
    shell.desktop.QueueAnswer(false);
    shell.desktop.QueueAnswer(true);
    shell.Key(HGEK_ESCAPE);
    EXPECT_FALSE(shell.Frame());
    const auto messages = shell.desktop.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Controller updates not saved\nAre you sure you want to exit?");
    EXPECT_EQ(messages[0].kind, platform::MessageKind::Question);
    shell.Key(HGEK_ESCAPE);
    EXPECT_TRUE(shell.Frame());
}

TEST(FrameFunction, EscapeIsRefusedWhileWritingOrUpgrading) {
    Shell shell(withoutController());
    // The flag and the state are set by hand to stand for a write in progress.
    workerReport.writerBusy = true;
    shellState.currentState = STATE_FLASH_WRITE_WAIT;
    shell.Key(HGEK_ESCAPE);
    EXPECT_FALSE(shell.Frame());
    // Cleared so that the refusal in the second half cannot come from the writer.
    workerReport.writerBusy = false;

    workerReport.firmwareWorkerRunning = true;
    controllerStatus.autoUpgradeOnAttach = true; // waiting for the controller to come back from its reset
    shellState.currentState = STATE_FIRMWARE_UPDATE;
    shell.Key(HGEK_ESCAPE);
    EXPECT_FALSE(shell.Frame());
    EXPECT_EQ(shellState.currentState, STATE_FIRMWARE_UPDATE);
    // Both refusals are silent: Escape does not even bring up the question about leaving.
    EXPECT_TRUE(shell.desktop.Messages().empty());
}

TEST(FrameFunction, PressInTheTopStripDragsTheWindow) {
    Shell shell(withoutController());
    const auto start = shell.desktop.GetWindowRectangle();
    // The desktop cursor is in screen coordinates and the pointer in window coordinates, so the
    // window's corner is added here to make both name the same spot.
    shell.desktop.SetCursorPosition({start.left + 300, start.top + 10});
    shell.PointerAt(300, 10);
    shell.Buttons(true, false);
    shell.Frame(); // the drag begins
    // Counted after the frame that begins the drag, so that the check below sees just the move
    // made by the next frame.
    const std::size_t movesBefore = shell.desktop.WindowMoves().size();
    // The cursor goes from 300, 10 to 350, 40 relative to the window's first corner, so the window
    // must follow by 50 and 30. The pointer is not set again: the distance comes from the desktop
    // cursor.
    shell.desktop.SetCursorPosition({start.left + 350, start.top + 40});
    shell.Frame();
    const auto moves = shell.desktop.WindowMoves();
    ASSERT_EQ(moves.size(), movesBefore + 1);
    const auto moved = moves.back();
    EXPECT_EQ(moved.left, start.left + 50);
    EXPECT_EQ(moved.top, start.top + 30);
    EXPECT_EQ(moved.width, 1024);
    EXPECT_EQ(moved.height, 600);
}

TEST(FrameFunction, PressBelowTheStripMovedIntoItStartsNoDrag) {
    Shell shell(withoutController());
    const auto start = shell.desktop.GetWindowRectangle();
    shell.desktop.SetCursorPosition({start.left + 300, start.top + 200});
    shell.PointerAt(300, 200);
    shell.Buttons(true, false);
    shell.Frame();
    const std::size_t movesBefore = shell.desktop.WindowMoves().size();
    // The button stays down from the press at 200 while the pointer moves up to 20 and then 10, a
    // height where a fresh press does start a drag. Where the press began decides, not where the
    // pointer is now.
    for (int y : {20, 10}) {
        shell.desktop.SetCursorPosition({start.left + 300, start.top + y});
        shell.PointerAt(300, y);
        shell.Frame();
    }
    EXPECT_EQ(shell.desktop.WindowMoves().size(), movesBefore);
}

TEST(FrameFunction, PressOnTheCloseButtonStartsNoDrag) {
    Shell shell(withoutController());
    shell.desktop.SetCursorPosition({1000, 12});
    shell.PointerAt(1000, 12);
    shell.Buttons(true, false);
    shell.Frame();
    // The button is held from here on, so a press that began on the close button must not turn
    // into a drag once the pointer has left it.
    const std::size_t movesBefore = shell.desktop.WindowMoves().size();
    shell.desktop.SetCursorPosition({900, 20});
    shell.PointerAt(900, 20); // slid off the button, still held
    shell.Frame();
    shell.Frame();
    EXPECT_EQ(shell.desktop.WindowMoves().size(), movesBefore);
}

TEST(FrameFunction, PointerOutsideTheWindowGivesZeros) {
    Shell shell(withoutController());
    shell.PointerAt(300, 200);
    shell.Buttons(true, true);
    shell.Wheel(2);
    shell.Frame();
    EXPECT_EQ(shellState.mouseX, 300);
    // Both buttons together give 3, one bit for each.
    EXPECT_EQ(shellState.mouseButtons, 3);
    // The buttons are still down and the wheel is turned again, so the zeros below come from the
    // pointer being outside and not from a lack of input.
    shell.PointerOutside();
    shell.Wheel(1);
    shell.Frame();
    EXPECT_EQ(shellState.mouseX, 0);
    EXPECT_EQ(shellState.mouseY, 0);
    EXPECT_EQ(shellState.mouseButtons, 0);
    EXPECT_EQ(shellState.mouseWheel, 0);
}

TEST(FrameFunction, AboutBoxFormat) {
    Shell shell(withoutController());
    shell.Click(950, 18); // the about button
    // No controller has been attached, so its version is still 0 and prints as "0. 0", the low
    // part padded with a blank to two places.
    const std::string expected =
        std::string("PC Software v1.3\n\rInternal Firmware v2.33\n\rController Firmware "
                    "v0. 0            \n\rBuild Date - ") +
        __DATE__ + "\n\r";
    const auto messages = shell.desktop.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, platform::MessageKind::Notice);
    EXPECT_EQ(messages[0].text, expected);

    // The high byte gives the 2 and the low byte, printed in hexadecimal, the 33. The signature
    // adds the U after the version.
    controllerStatus.controllerFirmwareVersion = 0x0233;
    controllerStatus.signaturePresent = true;
    EXPECT_NE(app::AboutBoxText().find("Controller Firmware v2.33 U          \n\r"), std::string::npos);
}

TEST(FrameFunction, TitleAndFirstLogLine) {
    const std::string title = app::WindowTitle();
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(title.rfind(" Orvix Controller Setup", 0), 0u);
    EXPECT_EQ(title.substr(title.size() - 5), " v1.3");
    EXPECT_LT(title.size(), 128u);
    Shell shell(withoutController());
    const auto lines = core::CapturedLogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Application: " + title);
}

TEST(FrameFunction, RefusedDeviceNoticesAreLoggedAndTheToolRunsOn) {
    ShellSetup setup = withoutController();
    // Stands in for a registration that the system refuses. The shell must still start, and none
    // of the five frames at the end may end the program.
    setup.registerDeviceNotices = [](HGE*) { return false; };
    Shell shell(setup);
    ASSERT_TRUE(shell.started());
    const auto lines = core::CapturedLogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Notification failure"), lines.end());
    EXPECT_FALSE(shell.Frames(5));
}

TEST(FrameFunction, NewerVersionOfferEndsTheProgramEitherWay) {
    struct Case {
        bool answer;
        int openResult;
        const char* loggedName; // nullptr: nothing logged
    };
    // An open result of 0 means that the browser started. With yes and 2, for example, the address
    // is tried, the log gets a line ending in ERROR_FILE_NOT_FOUND and a second box shows the
    // address.
    for (const Case& c : {Case{true, 0, nullptr}, Case{true, 2, "ERROR_FILE_NOT_FOUND"},
                          Case{true, 31, "SE_ERR_NOASSOC"}, Case{false, 0, nullptr}}) {
        Shell shell(withoutController());
        shellState.newerVersionAvailable = true;
        shell.desktop.QueueAnswer(c.answer);
        shell.desktop.SetOpenResult(c.openResult);
        EXPECT_TRUE(shell.Frame());
        const auto messages = shell.desktop.Messages();
        EXPECT_EQ(messages[0].text, "A newer version of this software is available online\n \nWould you "
                                    "like to download it now?\n \n");
        const auto lines = core::CapturedLogLines();
        // Ends before the error's name, so the search below finds a failure line whatever name it
        // carries.
        const std::string openLine = "Open " + app::DownloadAddress() + " - Error ";
        const bool logged = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.rfind(openLine, 0) == 0;
        });
        if (c.loggedName) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), openLine + c.loggedName), lines.end());
        } else {
            EXPECT_FALSE(logged);
        }
        if (c.answer) {
            EXPECT_EQ(shell.desktop.OpenedAddresses(), std::vector<std::string>{app::DownloadAddress()});
            // Asserted rather than expected, because the next check reads the second message,
            // which must exist.
            ASSERT_EQ(messages.size(), c.openResult == 0 ? 1u : 2u) << "the address, when no browser started";
            if (c.openResult != 0) {
                EXPECT_EQ(messages[1], (platform::RecordedMessage{platform::MessageKind::Error,
                                                                  kNoBrowser + app::DownloadAddress()}));
            }
        } else {
            EXPECT_EQ(messages.back().text, "You must upgrade to the latest version of the app to "
                                            "ensure you have\nthe latest firmware upgrades for your "
                                            "controller.");
            EXPECT_TRUE(shell.desktop.OpenedAddresses().empty());
        }
    }
}

TEST(FrameFunction, AFailedSupportPageIsLoggedAndGivesTheAddress) {
    // The first element names its type so that the plain braces after it can be taken as the same
    // pair.
    for (const auto& [openResult, loggedName] :
         {std::pair<int, const char*>{0, nullptr}, {5, "SE_ERR_ACCESSDENIED"}, {31, "SE_ERR_NOASSOC"}}) {
        Shell shell(withoutController());
        // Starts the capture afresh after the shell has logged its own first lines, since the log
        // is compared as a whole below and must be empty when the page opens.
        core::StartLogCapture();
        shell.desktop.SetOpenResult(openResult);
        openSupportPage();
        EXPECT_EQ(shell.desktop.OpenedAddresses(), std::vector<std::string>{app::SupportAddress()});
        const std::vector<std::string> expected =
            loggedName ? std::vector<std::string>{"Open " + app::SupportAddress() + " - Error " + loggedName}
                       : std::vector<std::string>{};
        EXPECT_EQ(core::CapturedLogLines(), expected);
        EXPECT_EQ(shell.desktop.Texts(platform::MessageKind::Error),
                  loggedName ? std::vector<std::string>{kNoBrowser + app::SupportAddress()}
                             : std::vector<std::string>{});
    }
}

TEST(FrameFunction, TheHidTraceIsSwitchedOnByTheFlagOrTheVariable) {
    const char* plain[] = {"orvix-customizer"};
    const char* flagged[] = {"orvix-customizer", "--hid-trace"};
    // The environment the tests run in may already hold the variable, which would spoil the first
    // check.
    unsetenv(app::kHidTraceVariable);
    EXPECT_FALSE(app::HidTraceRequested(1, plain));
    EXPECT_TRUE(app::HidTraceRequested(2, flagged));
    setenv(app::kHidTraceVariable, "1", 1);
    EXPECT_TRUE(app::HidTraceRequested(1, plain));
    // Being set is not enough: the value 0 leaves the trace off.
    setenv(app::kHidTraceVariable, "0", 1);
    EXPECT_FALSE(app::HidTraceRequested(1, plain));
    // The environment belongs to the whole process, so the variable is removed again for the tests
    // that run later.
    unsetenv(app::kHidTraceVariable);
}

TEST(FrameFunction, DecliningTheFirmwareUpgradeEndsTheProgram) {
    Shell shell(withoutController());
    // No answer is queued for the upgrade question, and the outcome checked is that of a refusal.
    controllerStatus.firmwareOutOfDate = true;
    EXPECT_TRUE(shell.Frame());
    EXPECT_EQ(shell.desktop.Messages().back().text,
              "You must upgrade to the latest version of the firmware for "
              "your\ncontroller to be able to use this software\n \n");
}

TEST(FrameFunction, DeviceNoticesOnlyInTheMatchingState) {
    Shell shell(withoutController());
    DEV_BROADCAST_DEVICEINTERFACE notice{};
    notice.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    const auto lParam = reinterpret_cast<std::intptr_t>(&notice);
    // A removal with nothing attached is ignored.
    EXPECT_TRUE(onDeviceMessage(nullptr, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, lParam));
    EXPECT_EQ(shellState.currentState, STATE_WAITING);
    // An arrival of another kind of device broadcast is ignored.
    shell.Plug();
    DEV_BROADCAST_DEVICEINTERFACE volume = notice;
    volume.dbcc_devicetype = 2;
    EXPECT_TRUE(onDeviceMessage(nullptr, WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                                reinterpret_cast<std::intptr_t>(&volume)));
    // The simulator's own arrival notice is not acted on until the next frame, so a controller
    // present here could only have come from the notice with the wrong device type.
    EXPECT_FALSE(controllerStatus.controllerPresent);
    shell.Frames(2); // the simulator's own arrival notice, then its attachment
    EXPECT_TRUE(controllerStatus.controllerPresent);
    // An arrival while attached is ignored: no second attachment reads the controller.
    const int requests = shell.controller().RequestCount();
    // With the controller's real path in it, the notice has nothing wrong but its timing, so it
    // must be the attached state that makes the tool ignore it.
    std::snprintf(notice.dbcc_name, sizeof notice.dbcc_name, "%s", sim::kDefaultControllerPath);
    EXPECT_TRUE(onDeviceMessage(nullptr, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, lParam));
    shell.Frames(2);
    // An attachment sends requests to the controller, so an unchanged count shows that none took
    // place.
    EXPECT_EQ(shell.controller().RequestCount(), requests);
}

TEST(FrameFunction, WaitingScreenPicture) {
    Shell shell(withoutController());
    shell.Frames(2);
    EXPECT_EQ(shell.Pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(shell.Pixel(2, 300), 0xFF000000u);
    // The last pixel of the 1024 by 600 window. Opaque black is expected here and at the other
    // three points near the edges.
    EXPECT_EQ(shell.Pixel(1023, 599), 0xFF000000u);
    EXPECT_EQ(shell.Pixel(1023, 300), 0xFF000000u);
    EXPECT_EQ(stateMachine.controllerFade, 1.0);
    shell.SavePicture("waiting-screen");
}
