// Opening the controller, single reports with their time-out, and the pipelined burst.
//
// The burst on Linux. hidraw keeps at most 64 unread input reports per open device and drops the newest
// when that queue is full, and a write returns only once the report is sent. The queue length cannot be
// set, so the protocol's "96 reports during a burst, 2 at rest" becomes a bound on what is in flight: a
// set of at most 48 requests is written, then its 48 responses are read, so no more than 48 responses
// can be waiting in the kernel's queue and none is ever dropped. At rest the queue is kept empty by the
// flush that follows every attachment. A set takes 96 transfer slots (request j on slot 2j, its response
// on 2j + 1); the slots are waited in groups of at most 64 with 1000 ms for each group, so a set of 48
// waits for 64 then 32 completions, and a final partial set of 1 for 2.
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

namespace device {
namespace {

constexpr int kSingleReportTimeoutMilliseconds = 500;
constexpr int kGroupTimeoutMilliseconds = 1000;
constexpr int kSlotsPerGroup = 64;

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

void LogPermissionDenied(const std::string& path) {
    core::LogLine("Controller at %s cannot be opened: permission denied (install %s)", path.c_str(),
                  kUdevRuleName);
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

// One set of a burst: requests [first, first + count) were started (writes sent up to a failure), and
// their responses are now read, slot group by slot group.
bool WaitForSlots(ControllerLink& link, std::uint8_t* responses, int first, int count, int writesSent) {
    const int slots = 2 * count;
    for (int groupStart = 0; groupStart < slots; groupStart += kSlotsPerGroup) {
        const int groupEnd = std::min(groupStart + kSlotsPerGroup, slots);
        if (reportTrace) {
            core::LogLine("HID wait %d transfers", groupEnd - groupStart);
        }
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kGroupTimeoutMilliseconds);
        for (int slot = groupStart; slot < groupEnd; ++slot) {
            const int request = slot / 2;
            if (request >= writesSent) {
                return false; // that write never went out, so this group cannot complete
            }
            if (slot % 2 == 0) {
                continue; // writes complete when they are started
            }
            if (link.gone) {
                return false;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            std::uint8_t* response = responses + static_cast<std::size_t>(first + request) *
                                                     static_cast<std::size_t>(link.inputReportByteLength);
            const int received =
                link.handle->Read(response, static_cast<std::size_t>(link.inputReportByteLength),
                                  static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
            if (received <= 0) {
                return false;
            }
            TraceReport("<", response, received);
        }
    }
    return true;
}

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

bool OpenController(ControllerLink& link) {
    link.isOpen = false;
    link.handle.reset();
    HidPort* port = CurrentHidPort();
    std::string deniedPath;
    // Only interfaces that enumerate with the controller's identifiers are opened: other people's HID
    // devices are left untouched.
    for (const HidDeviceInfo& info : port->Enumerate()) {
        if (!MatchesController(info.vendorId, info.productId)) {
            continue;
        }
        OpenResult result = OpenResult::Failed;
        std::unique_ptr<HidDevice> device = port->Open(info.path, &result);
        if (!device) {
            if (result == OpenResult::PermissionDenied && deniedPath.empty()) {
                deniedPath = info.path;
            }
            continue;
        }
        if (Adopt(link, std::move(device))) {
            return true;
        }
    }
    if (!deniedPath.empty()) {
        LogPermissionDenied(deniedPath);
    }
    return false;
}

bool OpenControllerPath(ControllerLink& link, const std::string& devicePath) {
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
        if (knownController && result == OpenResult::PermissionDenied) {
            LogPermissionDenied(devicePath);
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
    const auto outputLength = static_cast<std::size_t>(link.outputReportByteLength);
    int lastPercent = -1;
    int setFirst = 0;   // first request of the set in flight
    int writesSent = 0; // requests of the set written so far; a failed write stops the set's writing
    bool writeFailed = false;
    int slots = 0;
    for (int j = 0; j < count; ++j) {
        if (!writeFailed) {
            const std::uint8_t* request = requests + static_cast<std::size_t>(j) * outputLength;
            writeFailed = link.gone || !link.handle->Write(request, outputLength, kGroupTimeoutMilliseconds);
            if (!writeFailed) {
                TraceReport(">", request, link.outputReportByteLength);
                ++writesSent;
            }
        }
        slots += 2;
        if (slots >= kBurstSlots) {
            if (!WaitForSlots(link, responses, setFirst, slots / 2, writesSent)) {
                core::LogLine("EMR - Timeout");
                return false;
            }
            slots = 0;
            setFirst = j + 1;
            writesSent = 0;
            writeFailed = false;
        }
        if (progress == Progress::Report) {
            ReportProgress(link, j, count, lastPercent);
        }
    }
    if (slots != 0 && !WaitForSlots(link, responses, setFirst, slots / 2, writesSent)) {
        core::LogLine("EMR - Timeout2");
        return false;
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
