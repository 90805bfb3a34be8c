// Opening the controller, single reports with their time-out, and the pipelined burst.
//
// The burst on Linux. hidraw keeps at most 64 unread input reports per open device and drops the newest
// when that queue is full, and a write returns only once the report is sent. The queue length cannot be
// set, so the protocol's "96 reports during a burst, 2 at rest" becomes a bound on what is in flight: 48
// requests are written, and from then on each response read lets the next request go, so no more than
// 48 responses can be waiting in the kernel's queue (room is left for unsolicited reports) and the
// controller never waits for the host between two requests. At rest the queue is kept empty by the flush
// that follows every attachment. Responses are awaited in groups of 32, that is 64 transfers (32
// requests and their responses), with 1000 ms for each group. A report that is not the awaited answer
// (an unsolicited gamepad report, a late one, another request's answer) is skipped as GetResponse skips
// it, within the same bound of reads for each response.
#include "device/ControllerLink.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Clock.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/StateReset.h"
#include "device/Commands.h"

namespace device {
namespace {

constexpr int kSingleReportTimeoutMilliseconds = 500;
constexpr int kGroupTimeoutMilliseconds = 1000;
constexpr int kSlotsPerGroup = 64;
constexpr int kBurstWindow = kBurstSlots / 2;          // requests in flight: 48
constexpr int kResponsesPerGroup = kSlotsPerGroup / 2; // each with its request: 64 transfers

std::atomic<HidPort*> selectedPort{nullptr};
std::atomic<bool> reportTrace{false};

void TraceReport(const char* direction, const std::uint8_t* report, int length) {
    if (!reportTrace) {
        return;
    }
    char text[3 * kMaxReportLength + 8];
    int used = 0;
    for (int i = 0; i < length && i <= kMaxReportLength; ++i) {
        used += std::snprintf(text + used, sizeof text - used, i == 0 ? "%02X" : " %02X", report[i]);
    }
    text[used] = '\0';
    core::LogLine("HID %s %s", direction, text);
}

bool Usable(const ControllerLink& link) {
    return link.isOpen && !link.gone && link.handle;
}

bool MatchesController(std::uint16_t vendorId, std::uint16_t productId) {
    return vendorId == settings::kControllerVendorId && productId == settings::kControllerProductId;
}

// Checks the identifiers and report lengths of a freshly opened interface and takes it into the link.
bool Adopt(ControllerLink& link, std::unique_ptr<HidDevice> device) {
    const int inputLength = device->InputReportLength();
    const int outputLength = device->OutputReportLength();
    if (!MatchesController(device->VendorId(), device->ProductId()) || inputLength <= kPayloadLength ||
        outputLength <= kPayloadLength || inputLength > kMaxReportLength + 1 ||
        outputLength > kMaxReportLength + 1) {
        return false;
    }
    link.inputReportByteLength = inputLength;
    link.outputReportByteLength = outputLength;
    link.handle = std::move(device);
    link.gone = false;
    link.isOpen = true;
    return true;
}

void LogRefusal(const OpenRefusal& refusal) {
    if (refusal.reason == OpenResult::PermissionDenied) {
        core::LogLine("Controller at %s cannot be opened: permission denied (install %s)",
                      refusal.path.c_str(), kUdevRuleName);
    } else if (refusal.reason == OpenResult::Busy) {
        core::LogLine("Controller at %s cannot be opened: another program is using it", refusal.path.c_str());
    }
}

bool Refused(OpenResult result) {
    return result == OpenResult::PermissionDenied || result == OpenResult::Busy;
}

void ShowPercent(ControllerLink& link, int percent) {
    if (std::atomic<int>* shown = link.progressPercent) {
        *shown = percent;
    }
}

void ReportProgress(ControllerLink& link, int index, int count, int& lastPercent) {
    if (link.blockProgress) {
        const int total = link.blocksTotal;
        const int done = std::min(link.blocksDone + 1, total);
        link.blocksDone = done;
        if (total > 0) {
            link.percent = done * 100 / total;
            ShowPercent(link, link.percent.load());
        }
        return;
    }
    const int percent = static_cast<int>(static_cast<std::int64_t>(index) * 100 / count);
    if (percent != lastPercent) {
        lastPercent = percent;
        ShowPercent(link, percent);
    }
}

// The transfers of one burst: the sliding window of requests and the groups their responses are awaited in.
class Burst {
public:
    Burst(ControllerLink& link, std::uint8_t* responses, const std::uint8_t* requests, int count)
        : link_(link), responses_(responses), requests_(requests), count_(count),
          outputLength_(static_cast<std::size_t>(link.outputReportByteLength)),
          inputLength_(static_cast<std::size_t>(link.inputReportByteLength)) {}

    // Sends the next request; false when it could not go out.
    bool WriteNext() {
        const std::uint8_t* request = requests_ + static_cast<std::size_t>(written_) * outputLength_;
        if (link_.gone || !link_.handle->Write(request, outputLength_, kGroupTimeoutMilliseconds)) {
            return false;
        }
        TraceReport(">", request, link_.outputReportByteLength);
        ++written_;
        return true;
    }

    // Reads the answer to the oldest request in flight, skipping reports that are not it.
    bool ReadNext() {
        if (answered_ % kResponsesPerGroup == 0) {
            const int transfers = 2 * std::min(kResponsesPerGroup, count_ - answered_);
            if (reportTrace) {
                core::LogLine("HID wait %d transfers", transfers);
            }
            groupDeadline_ =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(kGroupTimeoutMilliseconds);
        }
        const std::uint8_t* request = requests_ + static_cast<std::size_t>(answered_) * outputLength_;
        std::uint8_t* response = responses_ + static_cast<std::size_t>(answered_) * inputLength_;
        for (int reads = 1; reads <= kMaxResponseReads; ++reads) {
            if (link_.gone) {
                return false;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                groupDeadline_ - std::chrono::steady_clock::now());
            const int received = link_.handle->Read(
                response, inputLength_, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
            if (received <= 0) {
                return false;
            }
            TraceReport("<", response, received);
            if (!IsOtherReport(response + 1, request[1 + kCodeByte])) {
                ++answered_;
                return true;
            }
            LogSkippedReport();
        }
        return false;
    }

    int Written() const { return written_; }
    int Answered() const { return answered_; }

    // The log line of a failure at the request or response with this index: the protocol's second wait
    // is the one for the final partial set of 48.
    const char* FailureLine(int index) const {
        return index >= count_ - count_ % kBurstWindow ? "EMR - Timeout2" : "EMR - Timeout";
    }

private:
    ControllerLink& link_;
    std::uint8_t* responses_;
    const std::uint8_t* requests_;
    int count_;
    std::size_t outputLength_;
    std::size_t inputLength_;
    int written_ = 0;
    int answered_ = 0;
    std::chrono::steady_clock::time_point groupDeadline_;
};

} // namespace

void SetHidPort(HidPort* port) {
    selectedPort = port;
}

// No port answers in place of one that was never installed: a test that forgot its simulator must never
// open a real device.
HidPort* CurrentHidPort() {
    HidPort* port = selectedPort;
    if (port == nullptr) {
        std::fputs("No HID port installed (device::SetHidPort was not called)\n", stderr);
        std::abort();
    }
    return port;
}

void SetReportTrace(bool enabled) {
    reportTrace = enabled;
}

std::shared_ptr<ControllerLink> CreateLink() {
    return std::make_shared<ControllerLink>();
}

bool OpenController(ControllerLink& link, OpenRefusal* refusal) {
    link.isOpen = false;
    link.handle.reset();
    HidPort* port = CurrentHidPort();
    OpenRefusal denied;
    // Only interfaces that enumerate with the controller's identifiers are opened: other people's HID
    // devices are left untouched.
    for (const HidDeviceInfo& info : port->Enumerate()) {
        if (!MatchesController(info.vendorId, info.productId)) {
            continue;
        }
        OpenResult result = OpenResult::Failed;
        std::unique_ptr<HidDevice> device = port->Open(info.path, &result);
        if (!device) {
            if (Refused(result) && denied.path.empty()) {
                denied = {info.path, result};
            }
            continue;
        }
        if (Adopt(link, std::move(device))) {
            return true;
        }
    }
    if (!denied.path.empty()) {
        LogRefusal(denied);
        if (refusal != nullptr) {
            *refusal = denied;
        }
    }
    return false;
}

bool OpenControllerPath(ControllerLink& link, const std::string& devicePath, OpenRefusal* refusal) {
    link.isOpen = false;
    link.handle.reset();
    HidPort* port = CurrentHidPort();
    bool knownController = false;
    for (const HidDeviceInfo& info : port->Enumerate()) {
        if (info.path == devicePath) {
            if (!MatchesController(info.vendorId, info.productId)) {
                return false; // another device: not ours to open
            }
            knownController = true;
            break;
        }
    }
    OpenResult result = OpenResult::Failed;
    std::unique_ptr<HidDevice> device = port->Open(devicePath, &result);
    for (int retry = 0;
         !device && knownController && result == OpenResult::PermissionDenied && retry < kPermissionRetries;
         ++retry) {
        core::PauseFor(kPermissionRetryMilliseconds);
        device = port->Open(devicePath, &result);
    }
    if (!device) {
        core::LogLine("HidDevHandle = INVALID_HANDLE_VALUE");
        if (knownController && Refused(result)) {
            LogRefusal({devicePath, result});
            if (refusal != nullptr) {
                *refusal = {devicePath, result};
            }
        }
        return false;
    }
    return Adopt(link, std::move(device));
}

bool WriteReport(ControllerLink& link, const std::uint8_t* payload) {
    std::uint8_t report[kMaxReportLength + 1] = {};
    report[0] = link.reportId;
    std::memcpy(report + 1, payload, kPayloadLength);
    if (!Usable(link)) {
        return false;
    }
    TraceReport(">", report, link.outputReportByteLength);
    return link.handle->Write(report, static_cast<std::size_t>(link.outputReportByteLength),
                              kSingleReportTimeoutMilliseconds);
}

bool ReadReport(ControllerLink& link, std::uint8_t* buffer) {
    std::memset(buffer, 0, kMaxReportLength);
    if (!Usable(link)) {
        return false;
    }
    std::uint8_t report[kMaxReportLength + 1] = {};
    const int received = link.handle->Read(report, static_cast<std::size_t>(link.inputReportByteLength),
                                           kSingleReportTimeoutMilliseconds);
    if (received <= 0) {
        return false;
    }
    TraceReport("<", report, received);
    std::memcpy(buffer, report + 1,
                static_cast<std::size_t>(std::clamp(received - 1, 0, link.responseLength)));
    return true;
}

bool TransferBurst(ControllerLink& link, std::uint8_t* responses, const std::uint8_t* requests, int count,
                   Progress progress) {
    if (!Usable(link)) {
        return false;
    }
    Burst burst(link, responses, requests, count);
    int lastPercent = -1;
    while (burst.Answered() < count) {
        while (burst.Written() < count && burst.Written() - burst.Answered() < kBurstWindow) {
            if (!burst.WriteNext()) {
                core::LogLine("%s", burst.FailureLine(burst.Written()));
                return false;
            }
            if (progress == Progress::Report) {
                ReportProgress(link, burst.Written() - 1, count, lastPercent);
            }
        }
        if (!burst.ReadNext()) {
            core::LogLine("%s", burst.FailureLine(burst.Answered()));
            return false;
        }
    }
    return true;
}

void FlushInput(ControllerLink& link) {
    if (link.handle && !link.gone) {
        link.handle->FlushInput();
    }
}

void CloseLink(ControllerLink& link) {
    link.isOpen = false;
    link.handle.reset();
}

} // namespace device

namespace device {
namespace {
const core::StateReset resetPort(core::ResetStage::State, [] {
    selectedPort = nullptr;
    reportTrace = false;
});
} // namespace
} // namespace device
