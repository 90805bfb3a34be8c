// hidapi devices with RAII handles, report lengths from the descriptor in sysfs, and report IDs kept in
// byte 0 of every report whether the device numbers its reports or not.
#include "device/HidapiPort.h"

#include <fcntl.h>
#include <hidapi/hidapi.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "device/ReportDescriptor.h"

namespace device {
namespace {

// The controller's reports when its descriptor cannot be read: 32 data bytes each way, no report ID.
constexpr int kDefaultReportLength = 33;
// Bounds a flush against a device that keeps sending while it is drained.
constexpr int kFlushReadLimit = 1024;

struct HidDeviceCloser {
    void operator()(hid_device* device) const { hid_close(device); }
};
struct EnumerationFreer {
    void operator()(hid_device_info* list) const { hid_free_enumeration(list); }
};

// /dev/hidrawN is described by /sys/class/hidraw/hidrawN/device/report_descriptor.
ReportLengths ReadReportLengths(const std::string& path) {
    const std::filesystem::path descriptorPath = std::filesystem::path("/sys/class/hidraw") /
                                                 std::filesystem::path(path).filename() / "device" /
                                                 "report_descriptor";
    std::ifstream file(descriptorPath, std::ios::binary);
    std::vector<std::uint8_t> descriptor{std::istreambuf_iterator<char>(file),
                                         std::istreambuf_iterator<char>()};
    ReportLengths lengths = ParseReportLengths(descriptor);
    if (lengths.input == 0 || lengths.output == 0) {
        lengths = {kDefaultReportLength, kDefaultReportLength, false};
    }
    return lengths;
}

class HidapiDevice : public HidDevice {
public:
    HidapiDevice(std::unique_ptr<hid_device, HidDeviceCloser> device, std::uint16_t vendorId,
                 std::uint16_t productId, ReportLengths lengths)
        : device_(std::move(device)), vendorId_(vendorId), productId_(productId), lengths_(lengths) {}

    std::uint16_t VendorId() const override { return vendorId_; }
    std::uint16_t ProductId() const override { return productId_; }
    int InputReportLength() const override { return lengths_.input; }
    int OutputReportLength() const override { return lengths_.output; }

    // hidraw's write blocks until the report is sent (the kernel bounds it with its own time-out), so
    // the time-out asked for is not needed here.
    bool Write(const std::uint8_t* report, std::size_t length, int) override {
        return hid_write(device_.get(), report, length) >= 0;
    }

    // An unnumbered device delivers its data without a report ID; byte 0 gets the 0 the host expects.
    int Read(std::uint8_t* report, std::size_t length, int timeoutMilliseconds) override {
        if (length == 0) {
            return 0;
        }
        const std::size_t skip = lengths_.numbered ? 0 : 1;
        const int received =
            hid_read_timeout(device_.get(), report + skip, length - skip, timeoutMilliseconds);
        if (received <= 0) {
            return received < 0 ? -1 : 0;
        }
        if (skip != 0) {
            report[0] = 0;
        }
        return received + static_cast<int>(skip);
    }

    void FlushInput() override {
        std::uint8_t report[kDefaultReportLength * 2];
        for (int i = 0; i < kFlushReadLimit && hid_read_timeout(device_.get(), report, sizeof report, 0) > 0;
             ++i) {
        }
    }

private:
    std::unique_ptr<hid_device, HidDeviceCloser> device_;
    std::uint16_t vendorId_;
    std::uint16_t productId_;
    ReportLengths lengths_;
};

// hidapi keeps no errno of its own; asking for the same access again tells a refusal apart: no permission,
// or a node another program holds exclusively.
OpenResult RefusalReason(const std::string& path) {
    if (access(path.c_str(), R_OK | W_OK) != 0) {
        return errno == EACCES || errno == EPERM ? OpenResult::PermissionDenied : OpenResult::Failed;
    }
    const int descriptor = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (descriptor >= 0) {
        ::close(descriptor);
        return OpenResult::Failed;
    }
    return errno == EBUSY    ? OpenResult::Busy
           : errno == EACCES ? OpenResult::PermissionDenied
                             : OpenResult::Failed;
}

} // namespace

HidapiPort::HidapiPort() : initialised_(hid_init() == 0) {}

HidapiPort::~HidapiPort() {
    if (initialised_) {
        hid_exit();
    }
}

std::vector<HidDeviceInfo> HidapiPort::Enumerate() {
    std::vector<HidDeviceInfo> present;
    if (!initialised_) {
        return present;
    }
    std::unique_ptr<hid_device_info, EnumerationFreer> list(hid_enumerate(0, 0));
    for (const hid_device_info* info = list.get(); info != nullptr; info = info->next) {
        if (info->path != nullptr) {
            present.push_back({info->path, info->vendor_id, info->product_id});
        }
    }
    return present;
}

std::unique_ptr<HidDevice> HidapiPort::Open(const std::string& path, OpenResult* result) {
    OpenResult ignored;
    OpenResult& outcome = result ? *result : ignored;
    outcome = OpenResult::Failed;
    if (!initialised_) {
        return nullptr;
    }
    std::unique_ptr<hid_device, HidDeviceCloser> device(hid_open_path(path.c_str()));
    if (!device) {
        outcome = RefusalReason(path);
        return nullptr;
    }
    const hid_device_info* info = hid_get_device_info(device.get());
    if (info == nullptr) {
        return nullptr;
    }
    outcome = OpenResult::Opened;
    return std::make_unique<HidapiDevice>(std::move(device), info->vendor_id, info->product_id,
                                          ReadReportLengths(path));
}

} // namespace device
