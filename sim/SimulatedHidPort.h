// The simulator's HidPort: the simulated controllers and any other HID interfaces a test wants present.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/HidPort.h"
#include "sim/SimulatedController.h"

namespace sim {

class SimulatedHidPort : public device::HidPort {
public:
    SimulatedHidPort() = default;
    explicit SimulatedHidPort(std::shared_ptr<SimulatedController> controller);

    // Interfaces are enumerated in the order they were added; a controller only while it is on the bus.
    void AddController(std::shared_ptr<SimulatedController> controller);
    // Any other interface: when it opens, it accepts every report and never sends one.
    void AddOtherInterface(const device::HidDeviceInfo& info,
                           device::OpenResult whenOpened = device::OpenResult::Opened);
    // The next count opens of the path are refused: for lack of permission (as before udev's rules ran), or
    // as busy (another program holds the device).
    void DenyOpens(const std::string& path, int count,
                   device::OpenResult reason = device::OpenResult::PermissionDenied);
    int OpenAttempts(const std::string& path) const;

    std::vector<device::HidDeviceInfo> Enumerate() override;
    std::unique_ptr<device::HidDevice> Open(const std::string& path, device::OpenResult* result) override;

private:
    struct Entry {
        device::HidDeviceInfo info;
        std::shared_ptr<SimulatedController> controller; // none for the other interfaces
        device::OpenResult whenOpened = device::OpenResult::Opened;
        int deniedOpens = 0;
        device::OpenResult deniedReason = device::OpenResult::PermissionDenied;
        int openAttempts = 0;
    };

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

} // namespace sim
