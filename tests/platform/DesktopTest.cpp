// The desktop services: the launch error names, the browser launch, and the scripted desktop tests use.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "core/Log.h"
#include "engine/Hge.h"

#include "platform/ScriptedDesktop.h"
#include "platform/SdlDesktop.h"
#include "tests/platform/FakeProgram.h"

namespace platformtest {
namespace {

using platform::MessageKind;
using platform::RecordedMessage;

TEST(OpenErrorName, NamesTheLaunchErrorCodes) {
    const std::pair<int, const char*> named[] = {
        {2, "ERROR_FILE_NOT_FOUND"},    {3, "ERROR_PATH_NOT_FOUND"},
        {5, "SE_ERR_ACCESSDENIED"},     {8, "SE_ERR_OOM"},
        {11, "ERROR_BAD_FORMAT"},       {26, "SE_ERR_SHARE"},
        {27, "SE_ERR_ASSOCINCOMPLETE"}, {28, "SE_ERR_DDETIMEOUT"},
        {29, "SE_ERR_DDEFAIL"},         {30, "SE_ERR_DDEBUSY"},
        {31, "SE_ERR_NOASSOC"},         {32, "SE_ERR_DLLNOTFOUND"},
    };
    for (auto [code, name] : named) {
        ASSERT_NE(platform::OpenErrorName(code), nullptr) << code;
        EXPECT_STREQ(platform::OpenErrorName(code), name);
    }
    // These lie in the gaps and at the edges of the table: 4 falls between the named 3 and 5,
    // while 25 and 33 border the run from 26 to 32. A null name marks an unknown code.
    for (int code : {-1, 0, 1, 4, 25, 33, 42}) {
        EXPECT_EQ(platform::OpenErrorName(code), nullptr) << code;
    }
}

TEST(OpenAddress, RefusesAnythingButWebAddressesWithoutStartingAnything) {
    FakeProgramFolder programs("refused");
    // A launcher that would succeed is in place, so a launch by mistake would show both in the
    // returned code and in Ran.
    programs.AddProgram("xdg-open", 0);
    platform::SdlDesktop desktop;
    // Besides other schemes there are near misses: "http:/" lacks a slash, "httpx" only begins
    // like a web scheme, and "--help" would reach the launcher as an option.
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/", "--help",
                                "/usr/bin/xterm", "http:/example.org", "httpx://example.org", ""}) {
        EXPECT_EQ(desktop.OpenAddress(address), platform::kRefusedAddressCode) << address;
    }
    EXPECT_FALSE(programs.Ran());
}

TEST(OpenAddress, HandsTheAddressAloneToXdgOpenAndMapsItsStatus) {
    // Each pair is the launcher's exit status and the code expected for it. Status 3, for example,
    // becomes 31, SE_ERR_NOASSOC, and status 1 becomes 29, SE_ERR_DDEFAIL.
    const std::pair<int, int> statuses[] = {{0, 0}, {1, 29}, {2, 2}, {3, 31}, {4, 27}};
    for (auto [status, code] : statuses) {
        FakeProgramFolder programs("launch");
        programs.AddProgram("xdg-open", status);
        platform::SdlDesktop desktop;
        // A shell would split this at the space and the semicolon and run the part in brackets.
        // Recorded as a single line, it shows that the address was passed as one argument with no
        // shell between.
        const std::string address = "https://support.example.com/a b;$(reboot)";
        EXPECT_EQ(desktop.OpenAddress(address), code) << "exit status " << status;
        EXPECT_EQ(programs.RecordedArguments(), address + "\n") << "one argument, as given";
    }
    FakeProgramFolder programs("upper-case");
    programs.AddProgram("xdg-open", 0);
    // The scheme is compared without regard to letter case.
    EXPECT_EQ(platform::SdlDesktop().OpenAddress("HTTP://EXAMPLE.COM/"), platform::kOpenSucceeded);
}

TEST(OpenAddress, ALauncherThatCannotStartGivesACode) {
    {
        // No program is added to this folder, so the launcher is not found and the code is 2. The
        // inner scope removes the folder before the next one is set up.
        FakeProgramFolder programs("missing");
        EXPECT_EQ(platform::SdlDesktop().OpenAddress("https://example.com/"), 2);
    }
    FakeProgramFolder programs("not-executable");
    // The last argument leaves the file without execute permission, so it is found but cannot be
    // started: 5, SE_ERR_ACCESSDENIED.
    programs.AddProgram("xdg-open", 0, "", false);
    EXPECT_EQ(platform::SdlDesktop().OpenAddress("https://example.com/"), 5);
    // Running out of memory is checked on the mapping alone, with no launch: ENOMEM gives 8,
    // SE_ERR_OOM.
    EXPECT_EQ(platform::OpenResultForStartError(ENOMEM), 8);
}

TEST(OpenAddress, TheLaunchersReasonGoesToTheLog) {
    FakeProgramFolder programs("reason");
    programs.AddProgram("xdg-open", 3, "", true,
                        "xdg-open: no method available for opening https://a.example/");
    // Capture must begin before the launch, or the launcher's line could be logged before anything
    // collects it.
    core::StartLogCapture();
    EXPECT_EQ(platform::SdlDesktop().OpenAddress("https://a.example/"), 31);
    // The lines are read on a thread of their own, since what the launcher starts may keep writing.
    const std::string expected = "xdg-open: xdg-open: no method available for opening https://a.example/";
    // Bounds the wait, so a line that never arrives fails the comparison at the end instead of
    // hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<std::string> lines;
    while (lines.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
        lines = core::CapturedLogLines();
    }
    // The name appears twice because the log puts the program's name before each line and the
    // launcher's own text begins with it too. Comparing the whole list also rejects an extra line.
    EXPECT_EQ(lines, std::vector<std::string>{expected});
}

TEST(ScriptedDesktop, RecordsBoxesInOrderAndAnswersFromItsQueue) {
    platform::ScriptedDesktop desktop;
    // One answer for two questions: the first uses it up, and the second finds the queue empty.
    desktop.QueueAnswer(true);
    EXPECT_TRUE(desktop.AskYesNo("First?"));
    desktop.ShowError("Broken");
    EXPECT_FALSE(desktop.AskYesNo("Second?")) << "an empty queue answers No";
    desktop.ShowNotice("Done");
    desktop.ShowPlain("Plain");
    // The last field is the answer given, so it stays false for the boxes that ask nothing.
    EXPECT_EQ(desktop.Messages(), (std::vector<RecordedMessage>{{MessageKind::Question, "First?", true},
                                                                {MessageKind::Error, "Broken", false},
                                                                {MessageKind::Question, "Second?", false},
                                                                {MessageKind::Notice, "Done", false},
                                                                {MessageKind::Plain, "Plain", false}}));
    desktop.ShowError("Done");
    // The text was shown once as a notice and once as an error, which makes two.
    EXPECT_EQ(desktop.Count("Done"), 2) << "every kind counts";
    EXPECT_EQ(desktop.Count("Don"), 0) << "only the whole text";
    EXPECT_EQ(desktop.Texts(MessageKind::Error), (std::vector<std::string>{"Broken", "Done"}));
    EXPECT_EQ(desktop.Texts(MessageKind::Question), (std::vector<std::string>{"First?", "Second?"}));
}

TEST(ScriptedDesktop, AnswersDialogsAndKeepsTheWindowAndAddresses) {
    platform::ScriptedDesktop desktop;
    desktop.QueueFileToOpen("/tmp/in.profile");
    // An empty optional in the queue is a cancel set on purpose, with the same result as an empty
    // queue.
    desktop.QueueFileToSave(std::nullopt);
    platform::FileDialogOptions options{"Controller Profiles|*.profile||", ".profile", true};
    EXPECT_EQ(desktop.ChooseFileToOpen(options), "/tmp/in.profile");
    EXPECT_EQ(desktop.ChooseFileToOpen(options), std::nullopt) << "nothing queued is a cancel";
    EXPECT_EQ(desktop.ChooseFileToSave(options), std::nullopt);
    // Cancelled dialogs are recorded too: two to open and then one to save, which is why index 2
    // is the save.
    ASSERT_EQ(desktop.FileDialogs().size(), 3u);
    EXPECT_TRUE(desktop.FileDialogs()[2].save);
    EXPECT_EQ(desktop.FileDialogs()[0].options.defaultExtension, ".profile");

    // A failure code, to show that the address is recorded whatever the result.
    desktop.SetOpenResult(31);
    EXPECT_EQ(desktop.OpenAddress("https://example.com/"), 31);
    EXPECT_EQ(desktop.OpenedAddresses(), std::vector<std::string>{"https://example.com/"});

    desktop.SetCursorPosition({300, 40});
    EXPECT_EQ(desktop.CursorPosition(), (platform::ScreenPoint{300, 40}));
    desktop.SetWindowRectangle({100, 50, 1024, 600});
    desktop.MoveWindow({110, 45, 1024, 600});
    EXPECT_EQ(desktop.GetWindowRectangle(), (platform::WindowRectangle{110, 45, 1024, 600}));
    // Setting the rectangle places the window without counting as a move, so only the MoveWindow
    // call is listed.
    EXPECT_EQ(desktop.WindowMoves().size(), 1u);
    desktop.MinimiseWindow();
    EXPECT_EQ(desktop.MinimiseCount(), 1);
}

TEST(ScriptedDesktop, WorkersCanShowBoxesAtTheSameTime) {
    platform::ScriptedDesktop desktop;
    std::vector<std::thread> workers;
    // Four workers with 50 rounds of two boxes each make 4 × 50 × 2 = 400 records; one lost to a
    // race would lower the count.
    for (int worker = 0; worker < 4; ++worker) {
        workers.emplace_back([&desktop] {
            for (int box = 0; box < 50; ++box) {
                desktop.ShowError("failed");
                desktop.AskYesNo("again?");
            }
        });
    }
    // All workers must have finished before the messages are read, or the count could be taken too
    // early.
    for (std::thread& worker : workers) {
        worker.join();
    }
    EXPECT_EQ(desktop.Messages().size(), 400u);
}

TEST(CurrentDesktop, IsTheInstalledOneAndNeverFallsBackToTheReal) {
    platform::ScriptedDesktop scripted;
    platform::SetDesktop(&scripted);
    EXPECT_EQ(&platform::CurrentDesktop(), &scripted);
    // Also takes the local desktop out of use before it is destroyed at the end of the test.
    platform::SetDesktop(nullptr);
    // The death check runs the call in a child process, so the test program itself goes on, and
    // the text is matched against what the child wrote to its error output.
    EXPECT_DEATH(platform::CurrentDesktop(), "No desktop services installed");
}

TEST(SdlDesktop, MovesTheHeadlessEnginesWindow) {
    // The backend is chosen before the engine is created, so that no real window is needed.
    hgeSelectBackend(hgeBackend::Headless);
    HGE* engine = hgeCreate(HGE_VERSION);
    ASSERT_TRUE(engine->System_Initiate(false));
    platform::SdlDesktop desktop;
    desktop.MoveWindow({120, 80, 1024, 600});
    // The position is checked in the engine's own state first and then read back through the
    // desktop, so the two must agree.
    EXPECT_EQ(hgeGetHeadless()->WindowLeft(), 120);
    EXPECT_EQ(desktop.GetWindowRectangle(), (platform::WindowRectangle{120, 80, 1024, 600}));
    engine->Release();
    // The choice is global, so it is set back to the window backend for whatever runs later in
    // this process.
    hgeSelectBackend(hgeBackend::Window);
}

} // namespace
} // namespace platformtest
