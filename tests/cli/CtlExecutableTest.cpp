// The orvix-ctl executable itself on its demo controller: exit statuses, standard output and error, and two
// runs at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Starts the built orvix-ctl program as a separate process and judges it from outside, by its exit
// status and the text on its two output streams. Start sends each stream to a file named after the
// run; Wait, given the same name, collects the process and then reads those files, and Run does
// both in turn. State, runtime data and the controller lock live in a folder of the test's own, so
// two runs within one test meet the same lock while other tests stay apart.
extern char** environ;

namespace {

using testing::HasSubstr;

namespace fs = std::filesystem;

struct Finished {
    // Stays -1 when the process did not exit by itself, for example when a signal ended it; a real
    // exit status is never negative.
    int status = -1;
    std::string out;
    std::string err;
};

// A file that does not exist reads as an empty string, which the wait for the lock file relies on.
std::string ReadAll(const fs::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
}

class CtlExecutableTest : public testing::Test {
protected:
    void SetUp() override {
        // Each test its own folder: the tests of a file run side by side.
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        // XDG_STATE_HOME has to be set, since a path cannot be made from a null pointer.
        folder = fs::path(std::getenv("XDG_STATE_HOME")) / ("ctl-executable-test-" + test);
        // Removes what an earlier run left, so that an old lock or output file is not taken for a
        // new one.
        fs::remove_all(folder);
        fs::create_directories(folder / "state");
        fs::create_directories(folder / "runtime");
    }

    // Starts orvix-ctl with its own state and runtime folders; standard input is not a terminal.
    pid_t Start(const std::vector<std::string>& arguments, const std::string& name) {
        // argv will point into these strings, so the list is completed before the first pointer is
        // taken; adding a word later could move them.
        std::vector<std::string> words = {ORVIX_CTL_EXECUTABLE};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        // This is the child's whole environment, not an addition to the test's own, so nothing set
        // outside reaches it.
        std::vector<std::string> environment = {"XDG_STATE_HOME=" + (folder / "state").string(),
                                                "XDG_RUNTIME_DIR=" + (folder / "runtime").string(),
                                                "HOME=" + folder.string(), "PATH=/usr/bin:/bin"};
        std::vector<char*> envp;
        for (std::string& entry : environment) {
            envp.push_back(entry.data());
        }
        // posix_spawn finds the end of both lists by their null pointer.
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (folder / (name + ".out")).c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (folder / (name + ".err")).c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t child = -1;
        // posix_spawn returns the error number itself, with 0 for success.
        EXPECT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        return child;
    }

    Finished Wait(pid_t child, const std::string& name) {
        Finished finished;
        int status = 0;
        if (waitpid(child, &status, 0) == child && WIFEXITED(status)) {
            finished.status = WEXITSTATUS(status);
        }
        // The files are read only after the process has been collected, when it can write no more
        // to them.
        finished.out = ReadAll(folder / (name + ".out"));
        finished.err = ReadAll(folder / (name + ".err"));
        return finished;
    }

    // Each call reuses the name run and so overwrites the previous output. Two processes at once
    // need different names.
    Finished Run(const std::vector<std::string>& arguments) { return Wait(Start(arguments, "run"), "run"); }

    fs::path folder;
};

TEST_F(CtlExecutableTest, JsonOnStandardOutputAndStatuses) {
    const Finished info = Run({"--demo", "info", "--json"});
    ASSERT_EQ(info.status, 0) << info.err;
    // The whole of standard output has to parse, so any other text printed there would fail the
    // test.
    const nlohmann::json parsed = nlohmann::json::parse(info.out);
    EXPECT_EQ(parsed["firmwareVersion"], 562);
    EXPECT_EQ(parsed["firmwareOutOfDate"], true);
    EXPECT_EQ(parsed["slots"].size(), 4u);
    EXPECT_EQ(parsed["slots"][0]["feature"], "Sniper Mode");

    const Finished list = Run({"--demo", "list", "--json"});
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(nlohmann::json::parse(list.out)[0]["openable"], true);

    // Standard input is /dev/null, so there is nobody to ask. Status 2 marks wrong usage, as
    // opposed to 1 for a command that failed.
    const Finished usage = Run({"--demo", "upgrade"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_THAT(usage.err, HasSubstr("upgrade needs --restore or --no-restore"));
    EXPECT_TRUE(usage.out.empty());

    const Finished help = Run({"verify", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, HasSubstr("Usage: orvix-ctl [--demo] verify [FILE]"));
}

TEST_F(CtlExecutableTest, ADamagedBackupIsRefusedOnStandardError) {
    const std::string file = (folder / "garbage.orvix-backup").string();
    std::ofstream(file) << "not a backup at all";
    const Finished restore = Run({"--demo", "restore", file});
    EXPECT_EQ(restore.status, 1);
    EXPECT_EQ(restore.err, file + " is not a settings backup\n");
    EXPECT_TRUE(restore.out.empty());
}

TEST_F(CtlExecutableTest, ASecondRunWhileTheFirstHoldsTheControllerIsRefused) {
    // A backup reads about 3200 reports at the pace of a real connection: some three seconds.
    const pid_t first = Start({"--demo", "backup", (folder / "first.orvix-backup").string()}, "first");
    const fs::path lock = folder / "runtime" / "orvix-customizer" / "demo-controller.lock";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits until the lock file names the first process; started earlier, the second run could
    // take the lock itself. The deadline keeps the test from hanging if that never happens.
    while (ReadAll(lock).find("orvix-ctl, process " + std::to_string(first)) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const Finished second = Run({"--demo", "info"});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "The controller is in use by orvix-ctl, process " + std::to_string(first) +
                              "; only one program may use it at a time.\n");
    // The first run has to finish its backup undisturbed by the refused one.
    const Finished firstEnded = Wait(first, "first");
    EXPECT_EQ(firstEnded.status, 0) << firstEnded.err;
    // Free again once the first has ended.
    EXPECT_EQ(Run({"--demo", "info"}).status, 0);
}

} // namespace
