// posix_spawnp with an argument vector: nothing the arguments hold can change what runs.
#include "platform/ProgramRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <future>
#include <thread>
#include <utility>

#include "core/Log.h"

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
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor(std::exchange(other.descriptor, -1)) {}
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

// A pipe whose ends are close-on-exec, so no other child inherits them.
struct Pipe {
    int ends[2] = {-1, -1};
    int error = pipe2(ends, O_CLOEXEC) == 0 ? 0 : errno;
    FileDescriptor readEnd{ends[0]};
    FileDescriptor writeEnd{ends[1]};
};

// Turns a program's standard error into log lines "<program>: <line>".
class ErrorLines {
public:
    explicit ErrorLines(const std::string& program)
        : program(std::filesystem::path(program).filename().string()) {}
    ErrorLines(const ErrorLines&) = delete;
    ErrorLines& operator=(const ErrorLines&) = delete;
    ~ErrorLines() { Log(pending); }

    void Append(const std::string& bytes) {
        pending += bytes;
        for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            Log(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }

private:
    void Log(const std::string& line) const {
        if (!line.empty()) {
            core::LogLine("%s: %s", program.c_str(), line.c_str());
        }
    }

    std::string program;
    std::string pending;
};

// What one read brings; empty once the other end is closed for good.
std::string ReadSome(int descriptor) {
    char buffer[4096];
    ssize_t count = 0;
    do {
        count = read(descriptor, buffer, sizeof buffer);
    } while (count < 0 && errno == EINTR);
    return count > 0 ? std::string(buffer, static_cast<std::size_t>(count)) : std::string();
}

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
    Pipe output;
    Pipe errors;
    if (output.error != 0 || errors.error != 0) {
        run.startError = output.error != 0 ? output.error : errors.error;
        return run;
    }
    FileActions actions;
    posix_spawn_file_actions_adddup2(actions.get(), output.writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(actions.get(), errors.writeEnd.get(), STDERR_FILENO);
    pid_t child = 0;
    run.startError = Start(arguments, actions.get(), &child);
    output.writeEnd.Close();
    errors.writeEnd.Close();
    if (run.startError != 0) {
        return run;
    }
    // Both pipes at once: a program that fills one while we wait on the other would never end.
    ErrorLines errorLines(arguments[0]);
    pollfd ends[2] = {{output.readEnd.get(), POLLIN, 0}, {errors.readEnd.get(), POLLIN, 0}};
    while (ends[0].fd >= 0 || ends[1].fd >= 0) {
        if (poll(ends, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        for (pollfd& end : ends) {
            if (end.fd < 0 || end.revents == 0) {
                continue;
            }
            std::string bytes = ReadSome(end.fd);
            if (bytes.empty()) {
                end.fd = -1; // poll skips negative descriptors
            } else if (&end == &ends[0]) {
                run.output += bytes;
            } else {
                errorLines.Append(bytes);
            }
        }
    }
    run.exitCode = WaitForChild(child);
    return run;
}

ProgramRun Launch(const std::vector<std::string>& arguments, std::chrono::milliseconds waitLimit) {
    ProgramRun run;
    Pipe errors;
    if (errors.error != 0) {
        run.startError = errors.error;
        return run;
    }
    // Both outputs: a browser started this way prints to either, and none of it is the terminal's.
    FileActions actions;
    posix_spawn_file_actions_adddup2(actions.get(), errors.writeEnd.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(actions.get(), errors.writeEnd.get(), STDERR_FILENO);
    pid_t child = 0;
    run.startError = Start(arguments, actions.get(), &child);
    errors.writeEnd.Close();
    if (run.startError != 0) {
        return run;
    }
    // Whatever the launcher starts inherits its standard error and may keep it for a long time: the lines
    // are logged until the last of them closes it. Reading on keeps their writes from failing.
    std::thread([readEnd = std::move(errors.readEnd), program = arguments[0]]() {
        ErrorLines errorLines(program);
        for (std::string bytes = ReadSome(readEnd.get()); !bytes.empty(); bytes = ReadSome(readEnd.get())) {
            errorLines.Append(bytes);
        }
    }).detach();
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
