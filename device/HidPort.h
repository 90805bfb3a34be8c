// The seam under the controller link: HID devices found, opened, written and read. The hidapi port talks
// to real controllers; the simulator is another port, so everything above this is the same code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace device {

struct HidDeviceInfo {
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

// Busy: another program holds the device open for itself.
enum class OpenResult { Opened, Failed, PermissionDenied, Busy };

// One open HID interface. Reports carry the report ID in byte 0.
class HidDevice {
public:
    virtual ~HidDevice() = default;
    virtual std::uint16_t VendorId() const = 0;
    virtual std::uint16_t ProductId() const = 0;
    virtual int InputReportLength() const = 0;  // with the report ID byte: 33 on this controller
    virtual int OutputReportLength() const = 0; // the same
    // Sends one output report; false when it was not sent within the time-out.
    virtual bool Write(const std::uint8_t* report, std::size_t length, int timeoutMilliseconds) = 0;
    // Receives one input report: its length, 0 on time-out, -1 on error (the device is gone).
    virtual int Read(std::uint8_t* report, std::size_t length, int timeoutMilliseconds) = 0;
    // Drops the input reports queued and not read yet.
    virtual void FlushInput() = 0;
};

class HidPort {
public:
    virtual ~HidPort() = default;
    // The HID interfaces present now, in the system's order.
    virtual std::vector<HidDeviceInfo> Enumerate() = 0;
    virtual std::unique_ptr<HidDevice> Open(const std::string& path, OpenResult* result = nullptr) = 0;
};

} // namespace device
