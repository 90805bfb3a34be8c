// posix_spawnp with an argument vector: nothing the arguments hold can change what runs.
#include "platform/ProgramRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <future>
#include <thread>

extern char** environ;

namespace platform {
namespace {

class FileActions {
public:
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions; }

private:
    posix_spawn_file_actions_t actions;
};

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor = -1) : descriptor(descriptor) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    void Close() {
        if (descriptor >= 0) {
            close(descriptor);
            descriptor = -1;
        }
    }
    int get() const { return descriptor; }

private:
    int descriptor;
};

int Start(const std::vector<std::string>& arguments, posix_spawn_file_actions_t* actions, pid_t* child) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    return posix_spawnp(child, argv[0], actions, nullptr, argv.data(), environ);
}

int WaitStatusToCode(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

int WaitForChild(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WaitStatusToCode(status);
}

} // namespace

ProgramRun RunAndCapture(const std::vector<std::string>& arguments) {
    ProgramRun run;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        run.startError = errno;
        return run;
    }
    FileDescriptor readEnd(ends[0]);
    FileDescriptor writeEnd(ends[1]);
    FileActions actions;
    posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), STDOUT_FILENO);
    pid_t child = 0;
    run.startError = Start(arguments, actions.get(), &child);
    writeEnd.Close();
    if (run.startError != 0) {
        return run;
    }
    char buffer[4096];
    for (;;) {
        ssize_t count = read(readEnd.get(), buffer, sizeof buffer);
        if (count > 0) {
            run.output.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            break;
        }
    }
    run.exitCode = WaitForChild(child);
    return run;
}

ProgramRun Launch(const std::vector<std::string>& arguments, std::chrono::milliseconds waitLimit) {
    ProgramRun run;
    pid_t child = 0;
    run.startError = Start(arguments, nullptr, &child);
    if (run.startError != 0) {
        return run;
    }
    std::promise<int> ended;
    std::future<int> exitCode = ended.get_future();
    std::thread([child, ended = std::move(ended)]() mutable {
        ended.set_value(WaitForChild(child));
    }).detach();
    if (exitCode.wait_for(waitLimit) == std::future_status::ready) {
        run.exitCode = exitCode.get();
    }
    return run;
}

} // namespace platform
