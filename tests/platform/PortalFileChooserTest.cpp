// The portal's file chooser: used where a portal answers on the session bus, skipped at once without a bus,
// and left for the dialog programs when the bus has no portal or the portal fails.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Log.h"
#include "platform/FileDialog.h"
#include "platform/PortalFileChooser.h"
#include "tests/platform/DialogEnvironment.h"
#include "tests/platform/FakePortal.h"

namespace platformtest {
namespace {

using platform::DialogPurpose;
using platform::FileDialogOutcome;

const platform::FileDialogOptions kProfiles{"Controller Profiles|*.profile||", ".profile", false,
                                            platform::FileKind::Profile};

bool Logged(const std::string& line) {
    const std::vector<std::string> lines = core::CapturedLogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A bus of the test's own, named where GLib looks for the session bus.
class PortalDialogs : public DialogEnvironment {
protected:
    void SetUp() override {
        if (bus.Address().empty()) {
            GTEST_SKIP() << bus.Problem();
        }
        environment.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    }

    // The file URI of a name under the test's home; the name is given escaped, as a portal sends it.
    std::string UriUnderHome(const std::string& name) const {
        return "file://" + Home().string() + "/" + name;
    }

    PrivateSessionBus bus{programs.Folder() / "bus"};
};

TEST_F(DialogEnvironment, WithoutASessionBusThePortalIsNotTried) {
    programs.AddProgram("zenity", 0, "/home/p/a.profile\n");
    EXPECT_FALSE(platform::PortalFileChooserAvailable());
    EXPECT_TRUE(Logged("File dialog: no session bus, so no desktop portal"));
    EXPECT_EQ(platform::RunFileDialog(DialogPurpose::Open, kProfiles).path, "/home/p/a.profile");
}

TEST_F(PortalDialogs, ABusWithoutAPortalLeavesItToTheDialogPrograms) {
    programs.AddProgram("zenity", 0, "/home/p/a.profile\n");
    EXPECT_FALSE(platform::PortalFileChooserAvailable());
    EXPECT_EQ(platform::RunFileDialog(DialogPurpose::Open, kProfiles).path, "/home/p/a.profile");
}

TEST_F(PortalDialogs, ThePortalsChooserIsUsedWhereOneAnswers) {
    std::filesystem::create_directories(Home() / "My Profiles");
    FakePortal portal(bus.Address());
    ASSERT_TRUE(portal.Ready());
    programs.AddProgram("zenity", 0, "/not/this.profile\n");

    EXPECT_TRUE(platform::PortalFileChooserAvailable());
    portal.SetAnswer(0, {UriUnderHome("My%20Profiles/one.profile")});
    EXPECT_EQ(platform::RunFileDialog(DialogPurpose::Open, kProfiles),
              (platform::FileDialogResult{FileDialogOutcome::Chosen,
                                          (Home() / "My Profiles" / "one.profile").string(), false}));

    // The save dialog opens where the last profile was chosen, and the name gets its extension.
    portal.SetAnswer(0, {UriUnderHome("My%20Profiles/two")});
    EXPECT_EQ(platform::RunFileDialog(DialogPurpose::Save, kProfiles).path,
              (Home() / "My Profiles" / "two.profile").string());

    portal.SetAnswer(1, {});
    EXPECT_EQ(platform::RunFileDialog(DialogPurpose::Open, kProfiles).outcome, FileDialogOutcome::Cancelled);
    EXPECT_FALSE(programs.Ran()) << "no dialog program besides the portal";

    const std::vector<PortalRequest> requests = portal.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "OpenFile");
    EXPECT_EQ(requests[0].title, "Orvix Customizer");
    EXPECT_EQ(requests[0].filters, "[('Controller Profiles', [(0, '*.profile')])]");
    EXPECT_EQ(requests[1].method, "SaveFile");
    EXPECT_EQ(requests[1].currentFolder, (Home() / "My Profiles").string());
}

TEST_F(PortalDialogs, AFailingPortalLeavesItToTheDialogPrograms) {
    FakePortal portal(bus.Address());
    ASSERT_TRUE(portal.Ready());
    portal.SetAnswer(2, {});
    programs.AddProgram("zenity", 0, "/home/p/a.profile\n");
    EXPECT_EQ(platform::RunFileDialog(DialogPurpose::Open, kProfiles).path, "/home/p/a.profile");
    EXPECT_EQ(portal.Requests().size(), 1u);
    const std::vector<std::string> lines = core::CapturedLogLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("File dialog: the desktop portal failed", 0) == 0;
    }));
}

} // namespace
} // namespace platformtest
