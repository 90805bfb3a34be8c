// The claim on the controller that the window tool and orvix-ctl both take, so only one program talks to it:
// an exclusive lock on a file under $XDG_RUNTIME_DIR that holds its holder's name and process id.
#pragma once

#include <optional>
#include <string>

namespace platform {

inline constexpr const char* kRealControllerLock = "controller";
// orvix-ctl's simulated controller keeps its flash in a file that two runs must not share at once.
inline constexpr const char* kDemoControllerLock = "demo-controller";

class ControllerLock {
public:
    ControllerLock() = default;
    ControllerLock(ControllerLock&& other) noexcept;
    ControllerLock& operator=(ControllerLock&& other) noexcept;
    ControllerLock(const ControllerLock&) = delete;
    ControllerLock& operator=(const ControllerLock&) = delete;
    ~ControllerLock();

    // Takes the lock named name for holder (the program's name) without waiting. When another program holds
    // it, the result holds nothing and heldBy names that program ("orvix-ctl, process 4711").
    static ControllerLock Take(const std::string& name, const std::string& holder);

    bool Held() const { return descriptor_ >= 0; }
    const std::string& HeldBy() const { return heldBy_; }
    // The lock file could not even be opened (no folder for it): why.
    const std::string& Problem() const { return problem_; }

private:
    int descriptor_ = -1;
    std::string heldBy_;
    std::string problem_;
};

// What a refused program tells the player about the holder.
std::string ControllerInUseMessage(const std::string& heldBy);

// $XDG_RUNTIME_DIR/orvix-customizer/<name>.lock, or beside the log when there is no runtime folder.
std::string ControllerLockPath(const std::string& name);

} // namespace platform
