// A controller that is plugged in but refuses to open: the waiting screen's line and the about box say why,
// and both forget it once the controller opens or leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellHarness.h"
#include "app/Application.h"
#include "app/ConnectionHint.h"
#include "app/StateMachine.h"

using harness::Shell;

namespace {

harness::ShellSetup unpluggedAtStart() {
    harness::ShellSetup setup;
    setup.pluggedAtStart = false;
    return setup;
}

// Plugs the controller in while its node refuses every open for the reason.
void plugRefusing(Shell& shell, device::OpenResult reason) {
    shell.port().DenyOpens(sim::kDefaultControllerPath, 1000, reason);
    shell.Plug();
    shell.Frames(3);
}

// Whether any pixel of the row band under the connect prompt has the hint's colour.
bool hintDrawn(Shell& shell) {
    for (int y = 404; y < 426; ++y) {
        for (int x = 200; x < 824; ++x) {
            if ((shell.Pixel(x, y) & 0xFFFFFF) == 0xFFC83C) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

TEST(ConnectionHintEndToEnd, TheWaitingScreenAndTheAboutBoxSayWhyTheControllerIsNotSeen) {
    const struct {
        device::OpenResult reason;
        const char* line;
        const char* picture;
    } cases[] = {
        {device::OpenResult::PermissionDenied,
         "Controller found, but this user may not open it \xE2\x80\x94 see the README's Linux section",
         "waiting-no-permission"},
        {device::OpenResult::Busy, "Controller found, but another program is using it", "waiting-busy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Shell shell(unpluggedAtStart());
        shell.PointerAt(700, 500);
        shell.Frames(2);
        EXPECT_FALSE(hintDrawn(shell));
        plugRefusing(shell, c.reason);
        ASSERT_EQ(shellState.currentState, STATE_WAITING);
        ASSERT_NE(connectionHintLine(), nullptr);
        EXPECT_STREQ(connectionHintLine(), c.line);
        EXPECT_TRUE(hintDrawn(shell));
        shell.SavePicture(c.picture);

        shell.Click(950, 18); // the about button
        const std::vector<std::string> notices = shell.desktop.Texts(platform::MessageKind::Notice);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0], app::AboutBoxText());
        EXPECT_NE(notices[0].find(std::string("Device ") + sim::kDefaultControllerPath + ":\n\r" + c.line),
                  std::string::npos);
        EXPECT_EQ(notices[0].rfind("PC Software v1.3\n\r", 0), 0u);

        // Allowed now: the controller opens when it comes again, and the line goes.
        shell.port().DenyOpens(sim::kDefaultControllerPath, 0);
        shell.Unplug();
        shell.Frames(2);
        shell.Plug();
        ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }, 100));
        EXPECT_EQ(connectionHintLine(), nullptr);
        EXPECT_EQ(app::AboutBoxText().find("Device "), std::string::npos);
    }
}

TEST(ConnectionHintEndToEnd, TheLineGoesWhenTheRefusedControllerLeaves) {
    Shell shell(unpluggedAtStart());
    plugRefusing(shell, device::OpenResult::PermissionDenied);
    ASSERT_NE(connectionHintLine(), nullptr);
    shell.Unplug();
    shell.Frames(2);
    EXPECT_EQ(connectionHintLine(), nullptr);
    EXPECT_FALSE(hintDrawn(shell));
}

// Start-up searches every interface rather than opening a named one; its refusal is named the same way.
TEST(ConnectionHintEndToEnd, ASearchForTheControllerNamesARefusalToo) {
    Shell shell(unpluggedAtStart());
    shell.port().DenyOpens(sim::kDefaultControllerPath, 1000, device::OpenResult::Busy);
    shell.controller().Plug();
    controllerNoticed(nullptr);
    shell.Frames(2); // the attachment ends in one of them, and is acted on by the next at the latest
    EXPECT_STREQ(connectionHintLine(), kBusyHint);
}
