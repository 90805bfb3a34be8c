// The one HID connection to the controller: finding and opening it, single reports with a 500 ms time-out,
// and the pipelined burst that every bulk flash job rests on.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "device/HidPort.h"

namespace device {

inline constexpr int kPayloadLength = 32; // data bytes after the report ID, each way
inline constexpr int kMaxReportLength = 64;
inline constexpr int kBurstSlots = 96; // transfers in flight at most: 48 requests and their responses

struct ControllerLink {
    std::unique_ptr<HidDevice> handle;
    std::atomic<bool> isOpen{false};
    // Set by detachment while a worker may still hold the link: every transfer then fails at once.
    std::atomic<bool> gone{false};
    int inputReportByteLength = 0;  // with the report ID byte
    int outputReportByteLength = 0; // with the report ID byte
    std::uint8_t reportId = 0;
    int payloadLength = kPayloadLength;
    int responseLength = kPayloadLength;

    // Progress of bursts: false = percentage of the current burst, true = reports counted against a total.
    std::atomic<bool> blockProgress{false};
    std::atomic<int> blocksDone{0};
    std::atomic<int> blocksTotal{0};
    std::atomic<int> percent{0};
    // Where a worker wants each burst's percentage shown (its progress record); nullptr: nowhere.
    std::atomic<std::atomic<int>*> progressPercent{nullptr};
};

// The port the links open devices through: hidapi in the tool, the simulator in tests and the demo.
void SetHidPort(HidPort* port);
HidPort* CurrentHidPort();

// A controller that is there but was not opened: its node and why (PermissionDenied or Busy).
struct OpenRefusal {
    std::string path;
    OpenResult reason = OpenResult::Failed;
};

std::shared_ptr<ControllerLink> CreateLink();
// False when no controller opened; a refusal of one that is there is logged and, when asked, reported.
bool OpenController(ControllerLink& link, OpenRefusal* refusal = nullptr);
bool OpenControllerPath(ControllerLink& link, const std::string& devicePath, OpenRefusal* refusal = nullptr);
bool WriteReport(ControllerLink& link, const std::uint8_t* payload /* 32 bytes */);
bool ReadReport(ControllerLink& link, std::uint8_t* buffer /* 64 bytes */);

enum class Progress { Silent, Report };
// requests: count complete output reports, outputReportByteLength apart, each starting with its report ID.
// responses: room for count input reports, inputReportByteLength apart.
bool TransferBurst(ControllerLink& link, std::uint8_t* responses, const std::uint8_t* requests, int count,
                   Progress progress);
// Drops queued input reports.
void FlushInput(ControllerLink& link);
// Closes the device; the record itself goes with the last shared_ptr.
void CloseLink(ControllerLink& link);

// A hex trace of every report sent and received, through the tool's log; off at start-up.
void SetReportTrace(bool enabled);

// Open attempts refused for lack of permission, right after the node appeared: udev may still be setting
// its access rights.
inline constexpr int kPermissionRetries = 10;
inline constexpr int kPermissionRetryMilliseconds = 100;
inline constexpr const char* kUdevRuleName = "packaging/70-orvix-controller.rules";

} // namespace device
