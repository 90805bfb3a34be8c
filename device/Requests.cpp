// The single-report requests: each one output report, most answered by one input report.
#include "core/ByteOrder.h"
#include "core/Clock.h"
#include "core/Settings.h"
#include "device/Commands.h"

namespace device {
namespace {

// Each request is built in a stack buffer by FrameRequest, given its parameters from byte 6 or 8
// on, and sent with WriteReport. Exchange adds the wait for the answer, while the two flash CRC
// requests write and read in separate steps because the answer comes late. The functions share
// nothing but the link, and return false as soon as a needed step fails.
constexpr int kResetWaitMilliseconds = 3000;
constexpr int kFlashCrcWaitMilliseconds = 1000; // the controller sums the range before it answers
// Reads of 500 ms each that together outlast that pause and the read after it.
constexpr int kFlashRangeCrcReads = 3;
constexpr std::uint8_t kRadioStateMode = 7;
constexpr std::uint8_t kRadioStateOn = 1;

bool SendAlone(ControllerLink& link, std::uint8_t code) {
    std::uint8_t request[kPayloadLength];
    FrameRequest(request, code);
    return WriteReport(link, request);
}

// The code to wait for is read back from byte 5 of the request, so the request must be framed
// before it comes here.
bool Exchange(ControllerLink& link, const std::uint8_t* request, std::uint8_t* response) {
    return WriteReport(link, request) && GetResponse(link, request[5], response);
}

void FrameFlashCrcRequest(std::uint8_t* request, std::uint32_t memoryAddress, std::uint32_t length) {
    FrameRequest(request, kCodeGetFlashCrc);
    core::WriteLe32(request, 8, memoryAddress);
    core::WriteLe32(request, 12, length);
}

} // namespace

bool EnableInputReports(ControllerLink& link) {
    return SendAlone(link, kCodeEnableInputReports);
}

bool DisableInputReports(ControllerLink& link) {
    return SendAlone(link, kCodeDisableInputReports);
}

bool GetFirmwareVersion(ControllerLink& link, int& version) {
    version = 0;
    std::uint8_t request[kPayloadLength];
    std::uint8_t response[kMaxReportLength];
    FrameRequest(request, kCodeGetFirmwareVersion);
    if (!Exchange(link, request, response)) {
        return false;
    }
    // The version is big-endian, while the CRC answers below are read as little-endian. A failed
    // exchange leaves version at 0.
    version = core::ReadBe16(response, 6);
    return true;
}

bool WriteRadioState(ControllerLink& link) {
    std::uint8_t request[kPayloadLength];
    std::uint8_t response[kMaxReportLength];
    FrameRequest(request, kCodeWriteRadioState);
    request[6] = kRadioStateMode;
    request[7] = kRadioStateOn;
    return Exchange(link, request, response);
}

bool ResetController(ControllerLink& link, ResetWait wait) {
    std::uint8_t request[kPayloadLength];
    std::uint8_t response[kMaxReportLength];
    FrameRequest(request, kCodeResetController);
    request[6] = settings::kResetGuardByte0;
    request[7] = settings::kResetGuardByte1;
    core::WriteLe16(request, 8, settings::kResetGuardValue);
    if (!Exchange(link, request, response)) {
        return false;
    }
    // The pause starts only once the controller has answered, and it blocks the caller. A failed
    // exchange returns without waiting.
    if (wait == ResetWait::ThreeSeconds) {
        core::PauseFor(kResetWaitMilliseconds);
    }
    return true;
}

bool GetFlashCrc(ControllerLink& link, std::uint32_t length, std::uint32_t& crc) {
    std::uint8_t request[kPayloadLength];
    std::uint8_t response[kMaxReportLength];
    FrameFlashCrcRequest(request, kFirmwareBodyMemoryAddress, length);
    if (!WriteReport(link, request)) {
        return false;
    }
    // This request gets a single read, so the pause has to cover the summing time. On failure crc
    // keeps the caller's value.
    core::PauseFor(kFlashCrcWaitMilliseconds);
    if (!GetResponse(link, kCodeGetFlashCrc, response)) {
        return false;
    }
    crc = core::ReadLe32(response, 16);
    return true;
}

bool GetFlashRangeCrc(ControllerLink& link, std::uint32_t memoryAddress, std::uint32_t length,
                      std::uint32_t& crc) {
    std::uint8_t request[kPayloadLength];
    std::uint8_t response[kMaxReportLength];
    FrameFlashCrcRequest(request, memoryAddress, length);
    if (!WriteReport(link, request)) {
        return false;
    }
    // Instead of pausing first, a failed read is simply repeated, up to three in all; the request
    // itself is not sent again.
    for (int read = 0; read < kFlashRangeCrcReads; ++read) {
        if (GetResponse(link, kCodeGetFlashCrc, response)) {
            crc = core::ReadLe32(response, 16);
            return true;
        }
        // Another read is worth trying only while the controller is still there, so a closed or
        // lost link ends the loop early.
        if (!link.isOpen || link.gone) {
            return false;
        }
    }
    return false;
}

} // namespace device
