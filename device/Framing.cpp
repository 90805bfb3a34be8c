// The "KORVA" frame of every request and response, and waiting for the response to a request.
#include <algorithm>
#include <cstring>

#include "core/Log.h"
#include "device/Commands.h"

namespace device {
namespace {

// Builds request frames and recognises their answers by the magic and the code byte alone.
// FrameRequest prepares a payload, and GetResponse reads reports until CheckResponse accepts one
// or the read limit is reached, logging each report it passes over.
constexpr std::uint8_t kMagic[5] = {'K', 'O', 'R', 'V', 'A'};
constexpr std::uint8_t kRequestCodes[] = {
    kCodeEnableInputReports, kCodeDisableInputReports, kCodeGetFirmwareVersion,
    kCodeReadFlash,          kCodeWriteFlash,          kCodeEraseFlash,
    kCodeWriteRadioState,    kCodeResetController,     kCodeGetFlashCrc,
};

} // namespace

// Zeroes the whole payload first, so offsets and data must be written after this call.
void FrameRequest(std::uint8_t* payload, std::uint8_t code) {
    std::fill_n(payload, kPayloadLength, 0);
    std::copy(std::begin(kMagic), std::end(kMagic), payload);
    payload[kCodeByte] = code;
}

bool CheckResponse(const std::uint8_t* response, std::uint8_t code) {
    return std::memcmp(response, kMagic, sizeof kMagic) == 0 && response[kCodeByte] == code;
}

// A report with the magic but a code outside kRequestCodes yields false, as does the awaited
// answer itself.
bool IsOtherReport(const std::uint8_t* response, std::uint8_t code) {
    if (std::memcmp(response, kMagic, sizeof kMagic) != 0) {
        return true;
    }
    const std::uint8_t answered = response[kCodeByte];
    return answered != code &&
           std::find(std::begin(kRequestCodes), std::end(kRequestCodes), answered) != std::end(kRequestCodes);
}

void LogSkippedReport() {
    core::LogLine("CheckResponse : data lost");
    core::LogLine("GetResponse : data lost");
}

bool GetResponse(ControllerLink& link, std::uint8_t code, std::uint8_t* buffer) {
    for (int reads = 1;; ++reads) {
        // Cleared before each read, so bytes of a skipped report cannot pass for part of the next
        // one.
        std::fill_n(buffer, kPayloadLength, 0);
        if (!ReadReport(link, buffer)) {
            return false;
        }
        if (CheckResponse(buffer, code)) {
            return true;
        }
        LogSkippedReport();
        if (reads == kMaxResponseReads) {
            return false;
        }
    }
}

} // namespace device
