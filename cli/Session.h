// One run's hold on the controller: the lock, the attachment, the link closed again at the end.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cli/CtlContext.h"
#include "controller/Attachment.h"
#include "core/SharedState.h"
#include "platform/ControllerLock.h"

namespace cli {

// The controllers the port presents, with whether this user may open each.
struct FoundController {
    std::string path;
    bool openable = false;
    bool permissionDenied = false;
};
std::vector<FoundController> FindControllers(device::HidPort& port);
// What to do about a controller that may not be opened: the rule the tool's log names.
std::string PermissionAdvice(const std::string& path);

class Session {
public:
    // Takes the lock and attaches the controller. On failure the message is on context.err and the
    // exit status is returned in place of a session.
    static std::unique_ptr<Session> Open(CtlContext& context, int& exitStatus);
    // Takes the lock alone (listing needs no attachment).
    static std::unique_ptr<Session> Claim(CtlContext& context, int& exitStatus);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const AttachResult& Attached() const { return attached_; }
    int FirmwareVersion() const { return controllerStatus.controllerFirmwareVersion; }
    bool FirmwareOutOfDate() const { return FirmwareVersion() < bundledFirmwareVersion; }
    const std::string& Path() const { return path_; }

    // After the controller's reset: waits for it to come back and attaches it again; false after
    // kComebackSeconds without it.
    bool Reattach(bool upgradeUnderWay);

private:
    explicit Session(platform::ControllerLock lock) : lock_(std::move(lock)) {}

    platform::ControllerLock lock_;
    AttachResult attached_;
    std::string path_;
};

inline constexpr int kComebackSeconds = 30;

} // namespace cli
