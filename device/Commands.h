// The controller's requests: "KORVA" framing, response matching, and the operations built on them.
#pragma once

#include <cstdint>
#include <vector>

#include "device/ControllerLink.h"

namespace device {

inline constexpr std::uint8_t kCodeEnableInputReports = 0x01;
inline constexpr std::uint8_t kCodeDisableInputReports = 0x02;
inline constexpr std::uint8_t kCodeGetFirmwareVersion = 0x03;
inline constexpr std::uint8_t kCodeReadFlash = 0x0E;
inline constexpr std::uint8_t kCodeWriteFlash = 0x0F;
inline constexpr std::uint8_t kCodeEraseFlash = 0x10;
inline constexpr std::uint8_t kCodeWriteRadioState = 0x16;
inline constexpr std::uint8_t kCodeResetController = 0x17;
inline constexpr std::uint8_t kCodeGetFlashCrc = 0x18;

inline constexpr std::uint32_t kFlashPageSize = 4096;
inline constexpr std::uint32_t kMemoryMapFlashBase = 0x200000; // flash offset X lies at 0x200000 + X
inline constexpr std::uint32_t kFirmwareBodyMemoryAddress = 0x220010;

inline constexpr int kCodeByte = 5; // of a payload: the request's code, echoed by its answer
// The first report and 64 more: a response that has not come within them is not coming.
inline constexpr int kMaxResponseReads = 65;

// Fills a 32-byte request payload: magic, code, zeros.
void FrameRequest(std::uint8_t* payload, std::uint8_t code);
// A response answers the request when its bytes 0-4 are the magic and byte 5 is the code.
bool CheckResponse(const std::uint8_t* response, std::uint8_t code);
// A report that is no answer to a request with this code: it lacks the magic (an unsolicited gamepad
// report) or answers another request of the command set (a late or stale answer). A refusal or a damaged
// code is an answer, and a wrong one.
bool IsOtherReport(const std::uint8_t* response, std::uint8_t code);
// The two lines a skipped report leaves in the log.
void LogSkippedReport();
bool GetResponse(ControllerLink& link, std::uint8_t code, std::uint8_t* buffer /* 64 bytes */);

bool EnableInputReports(ControllerLink& link);
bool DisableInputReports(ControllerLink& link);
bool GetFirmwareVersion(ControllerLink& link, int& version);
bool WriteRadioState(ControllerLink& link);
enum class ResetWait { None, ThreeSeconds };
bool ResetController(ControllerLink& link, ResetWait wait);
bool GetFlashCrc(ControllerLink& link, std::uint32_t length, std::uint32_t& crc);
// The same request over any range of the memory map. The answer is taken as soon as it comes, and waited
// for as long as GetFlashCrc's pause and read allow: checking what was written costs the controller's
// summing, not a fixed pause.
bool GetFlashRangeCrc(ControllerLink& link, std::uint32_t memoryAddress, std::uint32_t length,
                      std::uint32_t& crc);

bool ReadFlash(ControllerLink& link, std::uint32_t offset, std::uint8_t* destination, std::uint32_t length);
bool WriteFlash(ControllerLink& link, std::uint32_t offset, const std::uint8_t* source, std::uint32_t length,
                Progress progress);
bool EraseFlash(ControllerLink& link, std::uint32_t offset, std::uint32_t length);
// What WriteFlash of these bytes programs: every request writes 16, so a short last chunk brings its
// request's padding along.
std::vector<std::uint8_t> ProgrammedBytes(const std::uint8_t* source, std::uint32_t length);

} // namespace device
