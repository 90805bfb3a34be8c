// File dialogs: the filter in each dialog program's syntax, the folders they open in, the chosen path, the
// default extension, what the player is told, and where the programs' chatter goes.
#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "core/Log.h"
#include "platform/DialogFolders.h"
#include "platform/FileDialog.h"
#include "platform/ScriptedDesktop.h"
#include "tests/platform/DialogEnvironment.h"

namespace platformtest {
namespace {

using platform::DialogProgram;
using platform::DialogPurpose;
using platform::FileDialogOutcome;
using platform::FileKind;
using Arguments = std::vector<std::string>;

// Checks the file dialog service from two sides. The plain tests call the argument, filter and
// extension helpers directly and compare the results, while the fixture tests put fake zenity or
// kdialog scripts on PATH and call RunFileDialog. There the script's exit status and output decide
// the outcome, its recorded arguments show which folder it was given, and FinishFileDialog turns a
// result into a path or a message on the scripted desktop. Steps within a fixture test build on
// one another, because files, remembered folders and messages carry over.
const platform::FileDialogOptions kProfiles{"Controller Profiles|*.profile||", ".profile", false,
                                            FileKind::Profile};
// Two entries, the first with three patterns, show both how patterns are joined and how entries
// are kept apart.
const platform::FileDialogOptions kImages{"Images|*.png;*.jpg;*.bmp|All files|*.*||", "", true,
                                          FileKind::Picture};

TEST(FileDialog, FilterAndFolderBecomeEachProgramsSyntax) {
    // Whole argument lists are compared, so their order counts too. The folder gains a closing
    // slash, which marks it as a folder to open in rather than a file name.
    EXPECT_EQ(
        platform::DialogArguments(DialogProgram::Zenity, DialogPurpose::Save, kProfiles, "/home/p/Docs"),
        (Arguments{"zenity", "--file-selection", "--title=Orvix Customizer", "--filename=/home/p/Docs/",
                   "--save", "--confirm-overwrite", "--file-filter=Controller Profiles | *.profile"}));
    // A folder that already ends in a slash does not get a second one, and each filter entry
    // becomes an option of its own.
    EXPECT_EQ(platform::DialogArguments(DialogProgram::Zenity, DialogPurpose::Open, kImages, "/home/p/"),
              (Arguments{"zenity", "--file-selection", "--title=Orvix Customizer", "--filename=/home/p/",
                         "--file-filter=Images | *.png *.jpg *.bmp", "--file-filter=All files | *.*"}));
    // kdialog takes its filters as a single argument, one entry per line. The folder directly
    // follows --getopenfilename, which is the order GivenFolder in the fixture relies on.
    EXPECT_EQ(
        platform::DialogArguments(DialogProgram::Kdialog, DialogPurpose::Open, kImages, "/home/p/Pictures"),
        (Arguments{"kdialog", "--title", "Orvix Customizer", "--getopenfilename", "/home/p/Pictures/",
                   "Images (*.png *.jpg *.bmp)\nAll files (*.*)"}));
    EXPECT_EQ(platform::DialogArguments(DialogProgram::Kdialog, DialogPurpose::Save, kProfiles, "/p").back(),
              "Controller Profiles (*.profile)");
    // Over the tool's window where it has one on X11.
    EXPECT_EQ(
        platform::DialogArguments(DialogProgram::Zenity, DialogPurpose::Open, kProfiles, "/p", 0x3a00007),
        (Arguments{"zenity", "--file-selection", "--title=Orvix Customizer", "--filename=/p/", "--modal",
                   "--attach=60817415", "--file-filter=Controller Profiles | *.profile"}));
    // The window id is passed in decimal: 0x3a00007 is 60817415. For kdialog it is a separate
    // argument, for zenity part of the option.
    EXPECT_EQ(
        platform::DialogArguments(DialogProgram::Kdialog, DialogPurpose::Save, kProfiles, "/p", 0x3a00007),
        (Arguments{"kdialog", "--title", "Orvix Customizer", "--attach", "60817415", "--getsavefilename",
                   "/p/", "Controller Profiles (*.profile)"}));
    EXPECT_TRUE(platform::ParseFilter("").empty());
    // A name without a pattern after it yields no entry at all.
    EXPECT_EQ(platform::ParseFilter("Only a name||").size(), 0u);
}

TEST(FileDialog, DefaultExtensionOnlyForNamesWithout) {
    // An extension already there is kept, even a different one. The dot in "/home/p.d/mine"
    // belongs to a folder and does not count, and "profile" without its dot gives the same result
    // as ".profile".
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

TEST_F(DialogEnvironment, ReturnsTheChosenPathAndCompletesSavedNames) {
    std::string chosen = (Home() / "mine").string();
    // The program prints a line break after the path, as the real ones do; the results below must
    // come back without it.
    programs.AddProgram("zenity", 0, chosen + "\n");
    EXPECT_EQ(platform::RunFileDialog(DialogPurpose::Save, kProfiles),
              (platform::FileDialogResult{FileDialogOutcome::Chosen, chosen + ".profile", false}));
    EXPECT_EQ(platform::RunFileDialog(DialogPurpose::Open, kProfiles).path, chosen) << "opened as chosen";

    // The completed name is another file: replacing it needs a yes, which the desktop asks.
    std::ofstream(chosen + ".profile") << "kept";
    // The dialog program was asked about "mine", not "mine.profile", so its own overwrite question
    // did not cover the file that would be replaced. The result carries that as a flag.
    const platform::FileDialogResult extended = platform::RunFileDialog(DialogPurpose::Save, kProfiles);
    EXPECT_TRUE(extended.replacementUnconfirmed);
    // No answer is queued yet, so the question counts as not confirmed and no path comes back.
    EXPECT_EQ(platform::FinishFileDialog(desktop, extended), std::nullopt);
    ASSERT_EQ(desktop.Messages().size(), 1u);
    EXPECT_EQ(desktop.Messages()[0].text, chosen + ".profile already exists.\nDo you want to replace it?");
    // The same result is finished a second time, now with a yes waiting, which adds a second
    // question to the messages.
    desktop.QueueAnswer(true);
    EXPECT_EQ(platform::FinishFileDialog(desktop, extended), chosen + ".profile");

    programs.AddProgram("zenity", 1);
    EXPECT_EQ(platform::RunFileDialog(DialogPurpose::Open, kProfiles).outcome, FileDialogOutcome::Cancelled);
    programs.AddProgram("zenity", 0, "\n");
    EXPECT_EQ(platform::RunFileDialog(DialogPurpose::Open, kProfiles).outcome, FileDialogOutcome::Cancelled)
        << "an empty name is no choice";
    EXPECT_EQ(platform::FinishFileDialog(desktop, {FileDialogOutcome::Cancelled, "", false}), std::nullopt);
    // The two messages are the replace questions from above.
    EXPECT_EQ(desktop.Messages().size(), 2u) << "a cancel tells nothing";
}

TEST_F(DialogEnvironment, FallsBackToKdialogAndSaysWhenThereIsNone) {
    // PATH holds nothing but the fixture's folder, so a zenity installed on the machine is not
    // found and this run has no program to start.
    EXPECT_EQ(platform::RunFileDialog(DialogPurpose::Open, kProfiles).outcome, FileDialogOutcome::NoDialog);
    EXPECT_EQ(platform::FinishFileDialog(desktop, {FileDialogOutcome::NoDialog, "", false}), std::nullopt);
    ASSERT_EQ(desktop.Messages().size(), 1u);
    EXPECT_EQ(desktop.Messages()[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(desktop.Messages()[0].text, "No file dialog is available: install zenity or kdialog");

    // With kdialog as the one program present, the choice has to come from it, and the record
    // proves it was started with its own syntax.
    programs.AddProgram("kdialog", 0, "/home/p/picture.png\n");
    EXPECT_EQ(platform::RunFileDialog(DialogPurpose::Open, kImages).path, "/home/p/picture.png");
    EXPECT_NE(programs.RecordedArguments().find("--getopenfilename"), std::string::npos);
}

TEST_F(DialogEnvironment, OpensInTheUsersFoldersThenWhereThatKindWasLastChosen) {
    // Status 1 is a cancel, so these runs record the folder they were given without leaving a
    // choice to remember.
    programs.AddProgram("zenity", 1);
    platform::RunFileDialog(DialogPurpose::Open, kProfiles);
    EXPECT_EQ(GivenFolder(), Home().string() + "/") << "no user folders named: home, not the working folder";

    // The pictures folder has a space and escaped quotes in its name: the file's \" must be read
    // as a plain quote, giving My "Pictures".
    WriteUserDirs("# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
                  "XDG_PICTURES_DIR=\"$HOME/My \\\"Pictures\\\"\"\n");
    std::filesystem::create_directories(Home() / "Documents");
    std::filesystem::create_directories(Home() / "My \"Pictures\"");
    platform::RunFileDialog(DialogPurpose::Save, kProfiles);
    EXPECT_EQ(GivenFolder(), (Home() / "Documents/").string());
    platform::RunFileDialog(DialogPurpose::Open, kImages);
    EXPECT_EQ(GivenFolder(), (Home() / "My \"Pictures\"/").string());

    // A choice is remembered for its kind only, across runs (the file), until its folder goes away.
    std::filesystem::create_directories(Home() / "shots");
    programs.AddProgram("zenity", 0, (Home() / "shots" / "me.png").string());
    platform::RunFileDialog(DialogPurpose::Open, kImages);
    programs.AddProgram("zenity", 1);
    platform::RunFileDialog(DialogPurpose::Open, kImages);
    // The record still holds the arguments of the run that chose me.png, since it was not read in
    // between. GivenFolder returns the last folder it meets, so this is the one given to the
    // second run.
    EXPECT_EQ(GivenFolder(), (Home() / "shots/").string());
    // Profiles still open in Documents, so the picture choice did not spill over to the other
    // kind.
    platform::RunFileDialog(DialogPurpose::Open, kProfiles);
    EXPECT_EQ(GivenFolder(), (Home() / "Documents/").string());
    EXPECT_TRUE(std::filesystem::exists(platform::RememberedFoldersFile()));
    // The folder is empty, as me.png was never made, so a plain remove is enough. The next picture
    // dialog has to fall back to the user's pictures folder.
    std::filesystem::remove(Home() / "shots");
    platform::RunFileDialog(DialogPurpose::Open, kImages);
    EXPECT_EQ(GivenFolder(), (Home() / "My \"Pictures\"/").string());
}

TEST_F(DialogEnvironment, AFolderThatCannotBeRememberedStillGivesTheChoice) {
    // The state folder would have to be made inside a file.
    std::ofstream(Home() / "a-file") << "x";
    // Folders cannot be made beneath a regular file whatever the permissions, so this fails even
    // when the tests run as root.
    environment.Set("XDG_STATE_HOME", (Home() / "a-file").string());
    programs.AddProgram("zenity", 0, "/home/p/a.profile\n");
    EXPECT_EQ(platform::RunFileDialog(DialogPurpose::Open, kProfiles).path, "/home/p/a.profile");
    // The failure shows up as the last log line, while the chosen path above is returned as usual.
    EXPECT_EQ(core::CapturedLogLines().back(),
              "File dialog: the folder cannot be remembered in " +
                  (Home() / "a-file/orvix-customizer/dialog-folders").string());
}

TEST_F(DialogEnvironment, UserFoldersAsTheDesktopWritesThem) {
    // Papers is not created here, so the folder is reported as written, without a check that it
    // exists. A line for pictures must not answer for documents.
    const std::tuple<const char*, std::optional<std::string>> cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Papers\"", Home().string() + "/Papers"},
        {"XDG_DOCUMENTS_DIR=\"/srv/shared docs\"", "/srv/shared docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"", std::nullopt}, // the desktop's way of saying there is none
        {"XDG_DOCUMENTS_DIR=relative", std::nullopt},
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [line, expected] : cases) {
        // Each case replaces the whole file, so a result left over from an earlier line would show
        // up as a mismatch.
        WriteUserDirs(std::string(line) + "\n");
        EXPECT_EQ(platform::UserFolder("DOCUMENTS"), expected) << line;
    }
}

TEST_F(DialogEnvironment, TheProgramsChatterGoesToTheLog) {
    // The path comes from standard output alone. Standard error is split into lines and each is
    // logged after the program's name, including a last one without a line break.
    programs.AddProgram("zenity", 0, "/home/p/a.profile\n", true,
                        "Gtk-WARNING **: cannot open display\nsecond line without a break");
    EXPECT_EQ(platform::RunFileDialog(DialogPurpose::Open, kProfiles).path, "/home/p/a.profile");
    const std::vector<std::string> lines = core::CapturedLogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "zenity: Gtk-WARNING **: cannot open display"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "zenity: second line without a break"), lines.end());

    // A status such as 255 still ends as a cancel for the caller, but unlike the chatter alone it
    // adds a line with the status, logged after what the program wrote.
    programs.AddProgram("zenity", 255, "", true, "cannot open display");
    EXPECT_EQ(platform::RunFileDialog(DialogPurpose::Open, kProfiles).outcome, FileDialogOutcome::Cancelled);
    const std::vector<std::string> failed = core::CapturedLogLines();
    EXPECT_NE(std::find(failed.begin(), failed.end(), "zenity: cannot open display"), failed.end());
    EXPECT_EQ(failed.back(), "File dialog: zenity ended with status 255");
}

} // namespace
} // namespace platformtest
