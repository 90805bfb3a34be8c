// Devices handed out by the simulator's port: a handle on a simulated controller, or an inert interface.
#include "sim/SimulatedHidPort.h"

#include <algorithm>

namespace sim {
namespace {

// Serves code written against device::HidPort and device::HidDevice from a list of simulated
// interfaces. The port keeps the entries in the order they were added, under its mutex, and Open
// turns the first present one at a path into a device. An entry with a controller gives a device
// that passes writes, reads and flushes on with its handle; an entry without one gives a device
// that answers by itself. A denial set by DenyOpens is used up before either is tried. An opened
// device no longer needs the port, as it holds its own share of the controller or its own copy of
// the info.
class ControllerDevice : public device::HidDevice {
public:
    ControllerDevice(std::shared_ptr<SimulatedController> controller, int handle)
        : controller_(std::move(controller)), handle_(handle) {}
    // Gives the handle's input queue back to the controller. The shared pointer is a member, so
    // the controller is still alive while this body runs.
    ~ControllerDevice() override { controller_->CloseHandle(handle_); }

    std::uint16_t VendorId() const override { return controller_->Setup().vendorId; }
    std::uint16_t ProductId() const override { return controller_->Setup().productId; }
    int InputReportLength() const override { return kReportLength; }
    int OutputReportLength() const override { return kReportLength; }
    // A write is sent within the call, so the time-out never runs out.
    bool Write(const std::uint8_t* report, std::size_t length, int) override {
        return controller_->HostWrite(handle_, report, length);
    }
    int Read(std::uint8_t* report, std::size_t length, int timeoutMilliseconds) override {
        return controller_->HostRead(handle_, report, length, timeoutMilliseconds);
    }
    void FlushInput() override { controller_->HostFlush(handle_); }

private:
    std::shared_ptr<SimulatedController> controller_;
    int handle_;
};

class InertDevice : public device::HidDevice {
public:
    explicit InertDevice(const device::HidDeviceInfo& info) : info_(info) {}
    std::uint16_t VendorId() const override { return info_.vendorId; }
    std::uint16_t ProductId() const override { return info_.productId; }
    int InputReportLength() const override { return kReportLength; }
    int OutputReportLength() const override { return kReportLength; }
    bool Write(const std::uint8_t*, std::size_t, int) override { return true; }
    // Returns at once with no bytes, whatever the time-out, so a caller that waits for a report
    // needs its own limit.
    int Read(std::uint8_t*, std::size_t, int) override { return 0; }
    void FlushInput() override {}

private:
    device::HidDeviceInfo info_;
};

} // namespace

SimulatedHidPort::SimulatedHidPort(std::shared_ptr<SimulatedController> controller) {
    AddController(std::move(controller));
}

void SimulatedHidPort::AddController(std::shared_ptr<SimulatedController> controller) {
    std::lock_guard lock(mutex_);
    Entry entry;
    // Has to come before the move below, which leaves the parameter null.
    entry.info = {controller->Setup().path, controller->Setup().vendorId, controller->Setup().productId};
    entry.controller = std::move(controller);
    entries_.push_back(std::move(entry));
}

void SimulatedHidPort::AddOtherInterface(const device::HidDeviceInfo& info, device::OpenResult whenOpened) {
    std::lock_guard lock(mutex_);
    Entry entry;
    entry.info = info;
    entry.whenOpened = whenOpened;
    entries_.push_back(std::move(entry));
}

void SimulatedHidPort::DenyOpens(const std::string& path, int count, device::OpenResult reason) {
    std::lock_guard lock(mutex_);
    for (Entry& entry : entries_) {
        // The count replaces what was left of an earlier one, so 0 lifts a denial. A path must
        // have been added first, or nothing is changed.
        if (entry.info.path == path) {
            entry.deniedOpens = count;
            entry.deniedReason = reason;
        }
    }
}

int SimulatedHidPort::OpenAttempts(const std::string& path) const {
    std::lock_guard lock(mutex_);
    int attempts = 0;
    for (const Entry& entry : entries_) {
        if (entry.info.path == path) {
            attempts += entry.openAttempts;
        }
    }
    return attempts;
}

std::vector<device::HidDeviceInfo> SimulatedHidPort::Enumerate() {
    std::lock_guard lock(mutex_);
    std::vector<device::HidDeviceInfo> present;
    for (const Entry& entry : entries_) {
        if (!entry.controller || entry.controller->OnBus()) {
            present.push_back(entry.info);
        }
    }
    return present;
}

std::unique_ptr<device::HidDevice> SimulatedHidPort::Open(const std::string& path,
                                                          device::OpenResult* result) {
    device::OpenResult ignored;
    // A caller that passes null gets a local to write to, so the code below sets the outcome
    // without testing. Failed stays when no present entry matches or the controller gives no
    // handle.
    device::OpenResult& outcome = result ? *result : ignored;
    outcome = device::OpenResult::Failed;
    std::lock_guard lock(mutex_);
    // The first present interface at the path answers, as a device node names one interface.
    for (Entry& entry : entries_) {
        // A controller off the bus is passed over before the counters, so such an open is not
        // counted and uses up no denial.
        if (entry.info.path != path || (entry.controller && !entry.controller->OnBus())) {
            continue;
        }
        ++entry.openAttempts;
        // After a count of 2, two opens return null with the reason and the third goes through.
        // All three are counted as attempts.
        if (entry.deniedOpens > 0) {
            --entry.deniedOpens;
            outcome = entry.deniedReason;
            return nullptr;
        }
        if (!entry.controller) {
            outcome = entry.whenOpened;
            return entry.whenOpened == device::OpenResult::Opened ? std::make_unique<InertDevice>(entry.info)
                                                                  : nullptr;
        }
        const std::optional<int> handle = entry.controller->OpenHandle();
        if (!handle) {
            return nullptr;
        }
        outcome = device::OpenResult::Opened;
        return std::make_unique<ControllerDevice>(entry.controller, *handle);
    }
    return nullptr;
}

} // namespace sim
