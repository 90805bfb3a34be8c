// File dialogs: the filter in each dialog program's syntax, the chosen path, the default extension.
#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "platform/FileDialog.h"
#include "platform/ScriptedDesktop.h"
#include "tests/platform/FakeProgram.h"

namespace platformtest {
namespace {

using platform::DialogProgram;
using platform::DialogPurpose;
using Arguments = std::vector<std::string>;

const platform::FileDialogOptions kProfiles{"Controller Profiles|*.profile||", ".profile", false};
const platform::FileDialogOptions kImages{"Images|*.png;*.jpg;*.bmp|All files|*.*||", "", true};

TEST(FileDialog, FilterBecomesEachProgramsSyntax) {
    EXPECT_EQ(platform::DialogArguments(DialogProgram::Zenity, DialogPurpose::Save, kProfiles),
              (Arguments{"zenity", "--file-selection", "--title=Orvix Customizer", "--save",
                         "--confirm-overwrite", "--file-filter=Controller Profiles | *.profile"}));
    EXPECT_EQ(platform::DialogArguments(DialogProgram::Zenity, DialogPurpose::Open, kImages),
              (Arguments{"zenity", "--file-selection", "--title=Orvix Customizer",
                         "--file-filter=Images | *.png *.jpg *.bmp", "--file-filter=All files | *.*"}));
    EXPECT_EQ(platform::DialogArguments(DialogProgram::Kdialog, DialogPurpose::Open, kImages),
              (Arguments{"kdialog", "--title", "Orvix Customizer", "--getopenfilename", ".",
                         "Images (*.png *.jpg *.bmp)\nAll files (*.*)"}));
    EXPECT_EQ(platform::DialogArguments(DialogProgram::Kdialog, DialogPurpose::Save, kProfiles).back(),
              "Controller Profiles (*.profile)");
    EXPECT_TRUE(platform::ParseFilter("").empty());
    EXPECT_EQ(platform::ParseFilter("Only a name||").size(), 0u);
}

TEST(FileDialog, DefaultExtensionOnlyForNamesWithout) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"/home/p/mine", ".profile", "/home/p/mine.profile"},
        {"/home/p/mine.profile", ".profile", "/home/p/mine.profile"},
        {"/home/p/mine.txt", ".profile", "/home/p/mine.txt"},
        {"/home/p.d/mine", ".profile", "/home/p.d/mine.profile"},
        {"/home/p/mine", "profile", "/home/p/mine.profile"},
        {"/home/p/mine", "", "/home/p/mine"},
    };
    for (auto [path, extension, expected] : cases) {
        EXPECT_EQ(platform::WithDefaultExtension(path, extension), expected) << path << " + " << extension;
    }
}

TEST(FileDialog, ReturnsTheChosenPathAndCompletesSavedNames) {
    FakeProgramFolder programs("zenity");
    platform::ScriptedDesktop desktop;
    std::string chosen = (programs.Folder() / "mine").string();
    programs.AddProgram("zenity", 0, chosen + "\n");
    EXPECT_EQ(platform::RunFileDialog(desktop, DialogPurpose::Save, kProfiles), chosen + ".profile");
    EXPECT_EQ(platform::RunFileDialog(desktop, DialogPurpose::Open, kProfiles), chosen) << "opened as chosen";
    EXPECT_TRUE(desktop.Messages().empty());

    // The completed name is another file: replacing it needs a yes.
    std::ofstream(chosen + ".profile") << "kept";
    EXPECT_EQ(platform::RunFileDialog(desktop, DialogPurpose::Save, kProfiles), std::nullopt);
    ASSERT_EQ(desktop.Messages().size(), 1u);
    EXPECT_EQ(desktop.Messages()[0].text, chosen + ".profile already exists.\nDo you want to replace it?");
    desktop.QueueAnswer(true);
    EXPECT_EQ(platform::RunFileDialog(desktop, DialogPurpose::Save, kProfiles), chosen + ".profile");

    programs.AddProgram("zenity", 1);
    EXPECT_EQ(platform::RunFileDialog(desktop, DialogPurpose::Open, kProfiles), std::nullopt) << "cancelled";
}

TEST(FileDialog, FallsBackToKdialogAndExplainsWhenThereIsNone) {
    FakeProgramFolder programs("kdialog");
    platform::ScriptedDesktop desktop;
    EXPECT_EQ(platform::RunFileDialog(desktop, DialogPurpose::Open, kProfiles), std::nullopt);
    ASSERT_EQ(desktop.Messages().size(), 1u);
    EXPECT_EQ(desktop.Messages()[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(desktop.Messages()[0].text, platform::kNoFileDialogMessage);

    programs.AddProgram("kdialog", 0, "/home/p/picture.png\n");
    EXPECT_EQ(platform::RunFileDialog(desktop, DialogPurpose::Open, kImages), "/home/p/picture.png");
    EXPECT_NE(programs.RecordedArguments().find("--getopenfilename"), std::string::npos);
}

} // namespace
} // namespace platformtest
