// A udev monitor on its own thread. It listens to udev's own events, which come after the rules have run,
// so an arriving device node already has the permissions the rules give it.
#include "platform/DeviceNotices.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {
namespace {

// Watches udev for hidraw devices on a background thread and posts their arrivals and removals to
// the engine. RegisterForDeviceNotices builds the monitor and hands it, with an eventfd, to a
// Watcher, whose thread waits on both: the monitor brings devices, the eventfd ends the thread. At
// most one Watcher is kept, behind watcherMutex. The engine is a plain pointer used from that
// thread, so it must live until UnregisterDeviceNotices returns or another registration replaces
// it.
struct UdevDeleter {
    void operator()(udev* context) const { udev_unref(context); }
};
struct MonitorDeleter {
    void operator()(udev_monitor* monitor) const { udev_monitor_unref(monitor); }
};
struct DeviceDeleter {
    void operator()(udev_device* device) const { udev_device_unref(device); }
};

class Watcher {
public:
    // Takes over stopEvent, which the destructor closes; the engine stays the caller's.
    Watcher(std::unique_ptr<udev, UdevDeleter> context, std::unique_ptr<udev_monitor, MonitorDeleter> monitor,
            int stopEvent, HGE* engine)
        : context(std::move(context)), monitor(std::move(monitor)), stopEvent(stopEvent), engine(engine),
          thread([this] { Run(); }) {}

    // The wait in Run has no timeout, so the eventfd write is what wakes it. The descriptor is
    // closed only after the join, since until then the thread may still be polling it.
    ~Watcher() {
        std::uint64_t one = 1;
        ssize_t written = write(stopEvent, &one, sizeof one);
        (void)written; // an eventfd write only fails on overflow, which one write cannot reach
        thread.join();
        close(stopEvent);
    }

    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

private:
    void Run() {
        pollfd watched[2] = {{udev_monitor_get_fd(monitor.get()), POLLIN, 0}, {stopEvent, POLLIN, 0}};
        for (;;) {
            if (poll(watched, 2, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            // Stopping comes first: when both descriptors are ready, the waiting device event is
            // dropped.
            if (watched[1].revents != 0) {
                return;
            }
            if (watched[0].revents & POLLIN) {
                Forward();
            }
        }
    }

    void Forward() {
        std::unique_ptr<udev_device, DeviceDeleter> device(udev_monitor_receive_device(monitor.get()));
        if (device == nullptr) {
            return;
        }
        const char* action = udev_device_get_action(device.get());
        const char* node = udev_device_get_devnode(device.get());
        if (action == nullptr || node == nullptr) {
            return;
        }
        // Other actions, such as "change", post nothing.
        std::string what = action;
        if (what == "add") {
            engine->System_PostDeviceChange(DBT_DEVICEARRIVAL, node);
        } else if (what == "remove") {
            engine->System_PostDeviceChange(DBT_DEVICEREMOVECOMPLETE, node);
        }
    }

    std::unique_ptr<udev, UdevDeleter> context;
    std::unique_ptr<udev_monitor, MonitorDeleter> monitor;
    int stopEvent;
    HGE* engine;
    std::thread thread; // last: it starts once everything it uses is in place
};

std::mutex watcherMutex;
std::unique_ptr<Watcher> watcher;

} // namespace

bool RegisterForDeviceNotices(HGE* engine) {
    std::lock_guard lock(watcherMutex);
    // The old watcher is joined before a new one is built, so two never post at once. It is gone
    // even when the new registration then fails or engine is null.
    watcher.reset();
    if (engine == nullptr) {
        return false;
    }
    std::unique_ptr<udev, UdevDeleter> context(udev_new());
    if (context == nullptr) {
        return false;
    }
    std::unique_ptr<udev_monitor, MonitorDeleter> monitor(
        udev_monitor_new_from_netlink(context.get(), "udev"));
    if (monitor == nullptr ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor.get()) < 0) {
        return false;
    }
    int stopEvent = eventfd(0, EFD_CLOEXEC);
    if (stopEvent < 0) {
        return false;
    }
    watcher = std::make_unique<Watcher>(std::move(context), std::move(monitor), stopEvent, engine);
    return true;
}

void UnregisterDeviceNotices() {
    std::lock_guard lock(watcherMutex);
    watcher.reset();
}

} // namespace platform
