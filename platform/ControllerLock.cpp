// The controller lock: flock(2) on a file that lives as long as the session's runtime folder. The kernel
// drops the lock with the process, so a program that crashed never leaves the controller claimed.
#include "platform/ControllerLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

#include "engine/EngineCore.h"

namespace platform {

namespace {

constexpr std::size_t kHolderTextLimit = 200;

std::string ReadHolder(int descriptor) {
    char text[kHolderTextLimit + 1] = {};
    const ssize_t length = ::pread(descriptor, text, kHolderTextLimit, 0);
    std::string holder(text, length > 0 ? static_cast<std::size_t>(length) : 0);
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == '\0')) {
        holder.pop_back();
    }
    return holder.empty() ? "another program" : holder;
}

} // namespace

std::string ControllerInUseMessage(const std::string& heldBy) {
    return "The controller is in use by " + heldBy + "; only one program may use it at a time.";
}

std::string ControllerLockPath(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string file = name + ".lock";
    // Relative values are to be ignored, as the base directory rules say.
    if (runtime != nullptr && runtime[0] == '/') {
        return std::string(runtime) + "/orvix-customizer/" + file;
    }
    return engine::LogFilePath(file);
}

ControllerLock ControllerLock::Take(const std::string& name, const std::string& holder) {
    ControllerLock lock;
    const std::string path = ControllerLockPath(name);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        lock.problem_ = path + ": " + std::strerror(errno);
        return lock;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        lock.heldBy_ = ReadHolder(descriptor);
        ::close(descriptor);
        return lock;
    }
    const std::string text = holder + ", process " + std::to_string(::getpid()) + "\n";
    // Without the name the lock holds all the same; only a refused program's message is the poorer.
    [[maybe_unused]] const bool named =
        ::ftruncate(descriptor, 0) == 0 && ::pwrite(descriptor, text.data(), text.size(), 0) >= 0;
    lock.descriptor_ = descriptor;
    return lock;
}

ControllerLock::ControllerLock(ControllerLock&& other) noexcept
    : descriptor_(other.descriptor_), heldBy_(std::move(other.heldBy_)), problem_(std::move(other.problem_)) {
    other.descriptor_ = -1;
}

ControllerLock& ControllerLock::operator=(ControllerLock&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        descriptor_ = other.descriptor_;
        heldBy_ = std::move(other.heldBy_);
        problem_ = std::move(other.problem_);
        other.descriptor_ = -1;
    }
    return *this;
}

ControllerLock::~ControllerLock() {
    if (descriptor_ >= 0) {
        // The holder's name goes first, so a reader never finds a stale one behind a free lock.
        [[maybe_unused]] const int cleared = ::ftruncate(descriptor_, 0);
        ::close(descriptor_);
    }
}

} // namespace platform
