// Claiming and attaching the controller for one command, and explaining why that failed.
#include "cli/Session.h"

#include <chrono>
#include <ostream>
#include <thread>

#include "core/Settings.h"
#include "device/ControllerLink.h"

namespace cli {

namespace {

// Waited only after a failed try. A try is a whole attachment, with its own 250 ms settling pause
// once the version is read, so tries are not evenly spaced.
constexpr auto kComebackPoll = std::chrono::milliseconds(100);

bool IsController(const device::HidDeviceInfo& info) {
    return info.vendorId == settings::kControllerVendorId && info.productId == settings::kControllerProductId;
}

std::string FirstControllerPath(device::HidPort& port) {
    for (const device::HidDeviceInfo& info : port.Enumerate()) {
        if (IsController(info)) {
            return info.path;
        }
    }
    return "";
}

} // namespace

std::vector<FoundController> FindControllers(device::HidPort& port) {
    std::vector<FoundController> found;
    for (const device::HidDeviceInfo& info : port.Enumerate()) {
        if (!IsController(info)) {
            continue;
        }
        // Starts as Failed so that PermissionDenied can only come from Open itself.
        device::OpenResult result = device::OpenResult::Failed;
        const bool opened = port.Open(info.path, &result) != nullptr;
        found.push_back({info.path, opened, !opened && result == device::OpenResult::PermissionDenied});
    }
    return found;
}

std::string PermissionAdvice(const std::string& path) {
    return "Controller at " + path + " cannot be opened: permission denied (install " +
           device::kUdevRuleName + ")";
}

std::unique_ptr<Session> Session::Claim(CtlContext& context, int& exitStatus) {
    platform::ControllerLock lock = platform::ControllerLock::Take(context.lockName, kProgramName);
    // A non-empty Problem means taking the lock itself failed; an empty one means another holder
    // has it. Either way the port has not been set yet.
    if (!lock.Held()) {
        context.err << (lock.Problem().empty() ? platform::ControllerInUseMessage(lock.HeldBy())
                                               : "Cannot claim the controller: " + lock.Problem())
                    << '\n';
        exitStatus = kExitFailure;
        return nullptr;
    }
    device::SetHidPort(context.port);
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<Session>(new Session(std::move(lock)));
}

std::unique_ptr<Session> Session::Open(CtlContext& context, int& exitStatus) {
    std::unique_ptr<Session> session = Claim(context, exitStatus);
    if (!session) {
        return nullptr;
    }
    session->attached_ = AttachController(nullptr);
    session->path_ = FirstControllerPath(*context.port);
    switch (session->attached_.status) {
    case AttachStatus::Attached:
    // Good enough for a command: the version and configuration were read before input reports were
    // tried.
    case AttachStatus::InputReportsOff:
        return session;
    case AttachStatus::NotOpened: {
        // NotOpened does not tell an absent controller from a forbidden one, so the port is listed
        // again and each controller tried.
        const std::vector<FoundController> found = FindControllers(*context.port);
        if (!found.empty() && found.front().permissionDenied) {
            context.err << PermissionAdvice(found.front().path) << '\n';
        } else {
            context.err << "No controller found\n";
        }
        break;
    }
    case AttachStatus::RadioStateRefused:
        context.err << kRadioStateFailedMessage << '\n';
        break;
    case AttachStatus::VersionUnreadable:
        context.err << "ERROR Reading firmware version\n";
        break;
    // This status leaves the link open; destroying the session on return closes it.
    case AttachStatus::ConfigUnreadable:
        context.err << "The controller's configuration cannot be read\n";
        break;
    }
    exitStatus = kExitFailure;
    return nullptr;
}

// The deadline is checked only before a try, so one begun at 29.9 seconds still runs to its end
// and the call can outlast kComebackSeconds. Every failing status is retried, and the next
// attachment first releases any link the last one left open.
bool Session::Reattach(bool upgradeUnderWay) {
    DetachController();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kComebackSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        attached_ = AttachController(nullptr, upgradeUnderWay);
        // startUpgrade is set only with Attached, so a caller waiting to start the firmware worker
        // must test it as well as this result.
        if (attached_.Arrived() || attached_.status == AttachStatus::InputReportsOff) {
            return true;
        }
        std::this_thread::sleep_for(kComebackPoll);
    }
    return false;
}

Session::~Session() {
    // The controller is left as attachment leaves it, quiet and idle; only the window tool resets it at exit.
    DetachController();
    // The port belongs to the caller's context, so the shared pointer is cleared with the session.
    // lock_ is destroyed after this body, so the controller is let go while the lock object still
    // exists.
    device::SetHidPort(nullptr);
}

} // namespace cli
