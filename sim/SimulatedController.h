// A model of the controller as the host sees it over USB: its flash, its requests, its resets and faults.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/Settings.h"

namespace sim {

inline constexpr const char* kDefaultControllerPath = "/dev/hidraw-sim0";
inline constexpr std::uint32_t kFlashSize = 0x100000;
inline constexpr std::uint32_t kFlashPageSize = 4096;
inline constexpr int kReportLength = 33; // report ID byte and 32 data bytes, each way
inline constexpr int kInputQueueCapacity = 64;
// Code byte of the answer to a request the firmware refuses (bad guard, bad argument, failed erase).
inline constexpr std::uint8_t kRefusalCode = 0xEE;

enum class Fault {
    NoReply,      // the request is lost: nothing is done and nothing answers
    StaleReply,   // the previous reply arrives again just before this request's own reply
    WrongCode,    // carried out, but the reply's code byte is not the request's
    WrongMagic,   // carried out, but the reply's magic is damaged
    EraseFailure, // an erase leaves its page as it was and answers with kRefusalCode
    CrcMismatch,  // a flash sum request answers a wrong sum
    Removal,      // the controller leaves the bus on receiving the request: no answer, later transfers fail
    LateReply,    // carried out, but what it sends (its reply, the report that enabling sends) comes a
                  // frame late: under the timing model one frame after its own, else just before the next
                  // report the controller sends, so a flush in between does not drop it
};

enum class Comeback {
    OnRequest, // after a reset the controller stays away until CompleteReset(): deterministic for tests
    AfterDelay // it comes back by itself after comebackDelayMilliseconds (the demo)
};

struct ControllerSetup {
    std::string path = kDefaultControllerPath;
    std::uint16_t vendorId = settings::kControllerVendorId;
    std::uint16_t productId = settings::kControllerProductId;
    int firmwareVersion = 0x0233;         // reported from power-on until the first reset
    int upgradedFirmwareVersion = 0x0233; // after a reset over a signed image whose body sum matches
    int oldFirmwareVersion = 0x0232;      // after a reset over a blank or damaged firmware area
    std::uint32_t firmwareBodyLength = 65520;
    std::optional<std::uint32_t> firmwareBodyCrc; // unset: a signed header alone makes the image good
    Comeback comeback = Comeback::OnRequest;
    int comebackDelayMilliseconds = 1500;
    // One report each way per millisecond, as a full-speed interrupt endpoint allows (real time). While
    // input reports are enabled the controller then streams a gamepad report in every frame its IN
    // endpoint has free; without the model it sends one with every reply.
    bool timingModel = false;
};

struct RequestRecord {
    int number = 0; // 1 for the first request the controller ever received
    std::uint8_t code = 0;
    std::uint32_t offset = 0; // bytes 8-11, where flash requests carry their offset or address
    std::array<std::uint8_t, 32> payload{};
};

class SimulatedController {
public:
    using DeviceNotice = std::function<void(const std::string& path)>;

    explicit SimulatedController(ControllerSetup setup = {});
    ~SimulatedController();
    SimulatedController(const SimulatedController&) = delete;
    SimulatedController& operator=(const SimulatedController&) = delete;

    const ControllerSetup& Setup() const { return setup_; }

    // The bus. Listeners are called on the thread that caused the change, with no lock of ours held.
    void SetDeviceListener(DeviceNotice onArrival, DeviceNotice onRemoval);
    bool OnBus() const;
    void Unplug();
    // Back on the bus, still running the firmware it had: only a reset boots from the flash again.
    void Plug();
    bool ResetPending() const;
    // Comes back now from a reset, running the version its flash holds. Nothing happens without a reset.
    void CompleteReset();
    int ResetCount() const;

    // The flash as the firmware holds it.
    std::vector<std::uint8_t> Flash(std::uint32_t offset, std::uint32_t length) const;
    // Factory programming: stores the bytes as given, whatever the flash held.
    void LoadFlash(std::uint32_t offset, const std::uint8_t* data, std::size_t length);

    int FirmwareVersion() const;
    void SetFirmwareVersion(int version);
    bool InputReportsEnabled() const;
    // Queues one unsolicited gamepad report now, as the controller does while input reports are on.
    void SendGamepadReport();

    // Faults, each used once. requestNumber counts every request since power-on from 1 (see RequestCount).
    void FailRequest(int requestNumber, Fault fault);
    // The occurrence-th request with this code from now on.
    void FailNextRequest(std::uint8_t code, Fault fault, int occurrence = 1);
    void ClearFaults();
    // A worn page: writes into it are answered as usual, but its bytes stay as they were.
    void WearOutPage(std::uint32_t pageOffset);

    std::vector<RequestRecord> Requests() const;
    int RequestCount() const;
    void ClearRequestLog(); // numbering goes on

    // The port side: one input queue per open handle, as hidraw keeps one per open file.
    std::optional<int> OpenHandle();
    void CloseHandle(int handle);
    bool HostWrite(int handle, const std::uint8_t* report, std::size_t length);
    int HostRead(int handle, std::uint8_t* report, std::size_t length, int timeoutMilliseconds);
    void HostFlush(int handle);

private:
    using Clock = std::chrono::steady_clock;
    using Report = std::array<std::uint8_t, kReportLength>;
    struct InFlight {
        Report report;
        Clock::time_point deliverAt;
        bool held = false; // late, without the timing model: goes with the next report sent
    };
    struct HandleQueue {
        std::deque<InFlight> inFlight; // sent by the controller, not arrived yet (timing model)
        std::deque<Report> queued;     // arrived and unread, at most kInputQueueCapacity
        bool dead = false;             // the controller left the bus while this handle was open
    };
    struct FaultRule {
        std::optional<int> requestNumber;
        std::optional<std::uint8_t> code;
        int remaining = 1;
        Fault fault;
    };

    using Payload = std::array<std::uint8_t, 32>;

    std::optional<Fault> TakeFault(int number, std::uint8_t code);
    // Carries out one request; true when the controller left the bus doing so.
    bool ProcessLocked(const Payload& request, Clock::time_point sentAt);
    bool AnswerLocked(const Payload& request, std::optional<Fault> fault, Payload& reply,
                      bool& resetAccepted);
    void SendLocked(const Payload& payload, Clock::time_point sentAt);
    Payload GamepadReportLocked();
    void LeaveBusLocked();
    void ComeBackLocked(bool bootFromFlash);
    int BootVersionLocked() const;
    void StreamLocked(Clock::time_point now);
    void Mature(HandleQueue& queue, Clock::time_point now);
    std::int64_t FrameAt(Clock::time_point time) const;
    Clock::time_point FrameEnd(std::int64_t frame) const;
    void ComebackLoop();
    void Notify(const DeviceNotice& notice);

    const ControllerSetup setup_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::uint8_t> flash_;
    int firmwareVersion_;
    bool onBus_ = true;
    bool resetPending_ = false;
    int resetCount_ = 0;
    bool inputReportsEnabled_ = false;
    std::uint8_t gamepadCounter_ = 0;
    std::optional<Payload> lastReply_;
    bool sendingLate_ = false; // the request being carried out has the LateReply fault
    std::vector<FaultRule> faults_;
    std::vector<std::uint32_t> wornPages_;
    std::vector<RequestRecord> requests_;
    int requestCount_ = 0;
    std::map<int, HandleQueue> handles_;
    int nextHandle_ = 1;
    // The timing model's 1 ms frames, counted from the controller's creation: the first frame each
    // endpoint has free.
    const Clock::time_point frameEpoch_ = Clock::now();
    std::int64_t nextOutFrame_ = 0;
    std::int64_t nextInFrame_ = 0;
    DeviceNotice onArrival_;
    DeviceNotice onRemoval_;
    bool stopping_ = false;
    std::thread comebackThread_;
};

} // namespace sim
