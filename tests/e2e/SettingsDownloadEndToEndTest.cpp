// Start-up with the settings download: a document announcing a newer version makes the first frame offer
// the download and end the tool; with nothing to reach, start-up goes on to its first frame at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "ShellHarness.h"
#include "TestWebServer.h"
#include "app/Application.h"
#include "app/StateMachine.h"
#include "online/CurlHttpClient.h"
#include "online/OnlineSettings.h"

using harness::Shell;
using harness::ShellSetup;

namespace {

// The fixture runs a local web server and hands the shell a real HTTP client that accepts the
// server's certificate, so start-up fetches its settings just as it would online. Each test puts
// the address into the environment before it constructs the shell, runs a few frames, and then
// reads the recorded questions, errors and opened addresses from the simulated desktop. The
// version in the served document decides between offering the download and running on, while its
// two links show whether the tool uses the document's addresses or its built-in one.
constexpr const char* kPath = "/vandrelorvix/settings.xml";
constexpr const char* kDownloadQuestion =
    "A newer version of this software is available online\n \nWould you like to download it now?\n \n";
constexpr const char* kMustUpgradeApp =
    "You must upgrade to the latest version of the app to ensure you have\nthe latest firmware upgrades for "
    "your controller.";

// Only the version varies: the tests pass 104 as newer and 103 as the same, so both numbers must
// move along with the tool's own version.
std::string Document(int version) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<settings><version>" + std::to_string(version) +
           "</version><download>https://mirror.test/download/</download>"
           "<support>https://mirror.test/help/</support></settings>";
}

// Points start-up at a local address for one test.
class SettingsDownloadStartUp : public testing::Test {
protected:
    // Keeps a proxy configured on the machine from taking the requests meant for the loopback
    // server.
    void SetUp() override { setenv("no_proxy", "127.0.0.1", 1); }
    // The environment belongs to the whole process, so an address left behind would reach the
    // start-up of later tests.
    void TearDown() override { unsetenv(settings::kSettingsAddressVariable); }

    void PointAt(const std::string& address) {
        setenv(settings::kSettingsAddressVariable, address.c_str(), 1);
    }

    // The setup carries a pointer to the fixture's client. That is sound because the shell is
    // local to the test body and is gone before the fixture. No controller is plugged in, so its
    // boxes cannot mix with the messages counted here.
    ShellSetup WithClient() {
        ShellSetup setup;
        setup.pluggedAtStart = false;
        setup.settingsClient = &client;
        return setup;
    }

    // The order of these members matters: the server is built from the authority and the client
    // from its certificate, and members are initialised in the order they are declared.
    testweb::TestAuthority authority;
    testweb::TestWebServer server{authority};
    online::CurlHttpClient client{
        {settings::kSettingsConnectTimeout, settings::kSettingsTransferTimeout, authority.CertificatePem()}};
};

TEST_F(SettingsDownloadStartUp, ANewerVersionIsOfferedOnTheFirstFrameAndTheToolEnds) {
    server.Serve(kPath, testweb::Page(200, Document(104)));
    PointAt(server.Address(kPath));
    for (const bool yes : {true, false}) {
        // A fresh shell for each answer, since the tool ends with the frame that asks.
        Shell shell(WithClient());
        ASSERT_TRUE(shell.started());
        shell.desktop.QueueAnswer(yes);
        EXPECT_TRUE(shell.Frame()) << "answer " << yes;
        const auto questions = shell.desktop.Texts(platform::MessageKind::Question);
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], kDownloadQuestion);
        if (yes) {
            EXPECT_EQ(shell.desktop.OpenedAddresses(),
                      std::vector<std::string>{"https://mirror.test/download/"});
        } else {
            EXPECT_TRUE(shell.desktop.OpenedAddresses().empty());
            EXPECT_EQ(shell.desktop.Texts(platform::MessageKind::Error),
                      std::vector<std::string>{kMustUpgradeApp});
        }
    }
}

TEST_F(SettingsDownloadStartUp, TheSameVersionRunsOnWithTheDocumentsSupportPage) {
    server.Serve(kPath, testweb::Page(200, Document(103)));
    PointAt(server.Address(kPath));
    Shell shell(WithClient());
    ASSERT_TRUE(shell.started());
    EXPECT_FALSE(shell.Frames(3));
    EXPECT_TRUE(shell.desktop.Messages().empty());
    // Called directly, with no click, to show that the document's support link took effect
    // although nothing was offered.
    openSupportPage();
    EXPECT_EQ(shell.desktop.OpenedAddresses(), std::vector<std::string>{"https://mirror.test/help/"});
}

TEST_F(SettingsDownloadStartUp, WithNothingToReachStartUpReachesItsFirstFrameAtOnce) {
    testweb::ClosedPort closed;
    PointAt(closed.Address(kPath));
    // The clock starts before the shell is constructed, so the download attempt counts wherever
    // start-up makes it. The time is printed and not checked, so a slow machine cannot fail the
    // test.
    const auto start = std::chrono::steady_clock::now();
    Shell shell(WithClient());
    ASSERT_TRUE(shell.started());
    EXPECT_FALSE(shell.Frame());
    const auto elapsed = std::chrono::steady_clock::now() - start;
    std::cout << "start-up to the first frame with nothing to reach: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms\n";
    EXPECT_TRUE(shell.desktop.Messages().empty());
    EXPECT_FALSE(shellState.newerVersionAvailable);
    openSupportPage();
    // No document arrived, so the built-in support address must still be in place.
    EXPECT_EQ(shell.desktop.OpenedAddresses(), std::vector<std::string>{settings::kDefaultSupportAddress});
}

} // namespace
