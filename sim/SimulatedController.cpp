// The controller model: NOR flash, the "KORVA" requests, resets that boot what the flash holds, faults,
// and per-handle input queues that behave like hidraw's.
#include "sim/SimulatedController.h"

#include <algorithm>
#include <cstring>

#include "core/ByteOrder.h"
#include "core/Crc32.h"
#include "device/Commands.h"

namespace sim {
namespace {

// A request that does not start with these five bytes is still counted and logged, but it is
// neither carried out nor answered.
constexpr std::uint8_t kMagic[5] = {'K', 'O', 'R', 'V', 'A'};
constexpr char kFirmwareSignature[] = "KORVA_DFU";
constexpr std::uint32_t kFirmwareHeaderOffset = 0x20000;
constexpr std::uint32_t kFirmwareBodyOffset = 0x20010;
constexpr std::uint32_t kFlashChunk = 16; // bytes each flash read or write request carries
// FrameAt counts whole milliseconds while FrameEnd multiplies by this constant, so the two agree
// only while a frame lasts one millisecond.
constexpr auto kFrame = std::chrono::milliseconds(1);

// Request codes as the firmware knows them.
enum Code : std::uint8_t {
    kEnableInputReports = 0x01,
    kDisableInputReports = 0x02,
    kGetFirmwareVersion = 0x03,
    kReadFlash = 0x0E,
    kWriteFlash = 0x0F,
    kEraseFlash = 0x10,
    kWriteRadioState = 0x16,
    kResetController = 0x17,
    kGetFlashCrc = 0x18,
};

// Subtracting after the first test keeps the check from wrapping: offset 0xFFFFFFF8 plus length 16
// would add up to 8 in 32 bits and look valid. A zero length at the very end of the flash passes.
bool FlashRangeValid(std::uint32_t offset, std::uint32_t length) {
    return offset <= kFlashSize && length <= kFlashSize - offset;
}

} // namespace

// The flash starts erased, all 0xFF, because writes can only clear bits. setup_ has to be declared
// before firmwareVersion_, which is initialised from it.
SimulatedController::SimulatedController(ControllerSetup setup)
    : setup_(std::move(setup)), flash_(kFlashSize, 0xFF), firmwareVersion_(setup_.firmwareVersion) {
    // With any other comeback setting no thread exists, and an accepted reset stays pending until
    // CompleteReset or Plug is called.
    if (setup_.comeback == Comeback::AfterDelay) {
        comebackThread_ = std::thread([this] { ComebackLoop(); });
    }
}

SimulatedController::~SimulatedController() {
    {
        // The flag is set under the mutex so that ComebackLoop cannot miss it between testing its
        // condition and going to sleep. The join comes after the release, since the loop needs the
        // mutex to finish.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (comebackThread_.joinable()) {
        comebackThread_.join();
    }
}

// The notifying methods copy a listener under the mutex and call it after the release, so a
// listener replaced here may still receive a notice that was already under way.
void SimulatedController::SetDeviceListener(DeviceNotice onArrival, DeviceNotice onRemoval) {
    std::lock_guard lock(mutex_);
    onArrival_ = std::move(onArrival);
    onRemoval_ = std::move(onRemoval);
}

bool SimulatedController::OnBus() const {
    std::lock_guard lock(mutex_);
    return onBus_;
}

// Call it without holding mutex_, because a listener may call back into the controller. An empty
// notice is skipped, which HostWrite relies on when nothing left the bus.
void SimulatedController::Notify(const DeviceNotice& notice) {
    if (notice) {
        notice(setup_.path);
    }
}

// Does nothing while the controller is already off the bus, so a pending reset stays pending and
// no second removal is announced.
void SimulatedController::Unplug() {
    DeviceNotice notice;
    {
        std::lock_guard lock(mutex_);
        if (!onBus_) {
            return;
        }
        LeaveBusLocked();
        notice = onRemoval_;
    }
    Notify(notice);
}

void SimulatedController::Plug() {
    DeviceNotice notice;
    {
        std::lock_guard lock(mutex_);
        if (onBus_) {
            return;
        }
        // Plugging in during a pending reset counts as the reboot and takes the version from the
        // flash; a plain replug keeps the version it had.
        ComeBackLocked(resetPending_);
        notice = onArrival_;
    }
    Notify(notice);
}

bool SimulatedController::ResetPending() const {
    std::lock_guard lock(mutex_);
    return resetPending_;
}

// Ends a pending reset at once. It also works alongside the comeback thread, which sees
// resetPending_ cleared and goes back to waiting.
void SimulatedController::CompleteReset() {
    DeviceNotice notice;
    {
        std::lock_guard lock(mutex_);
        if (!resetPending_) {
            return;
        }
        ComeBackLocked(true);
        notice = onArrival_;
    }
    Notify(notice);
}

int SimulatedController::ResetCount() const {
    std::lock_guard lock(mutex_);
    return resetCount_;
}

void SimulatedController::ComebackLoop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        changed_.wait(lock, [this] { return stopping_ || resetPending_; });
        if (stopping_) {
            return;
        }
        // The count tells one reset from the next. If reset 1 is completed by hand and reset 2 is
        // accepted before this thread looks again, resetPending_ is true once more, but 2 differs
        // from 1, so the loop starts over and gives the new reset its full delay.
        const int resetsBefore = resetCount_;
        const auto wakeAt = Clock::now() + std::chrono::milliseconds(setup_.comebackDelayMilliseconds);
        changed_.wait_until(lock, wakeAt, [&] { return stopping_ || !resetPending_; });
        if (stopping_ || !resetPending_ || resetCount_ != resetsBefore) {
            continue;
        }
        ComeBackLocked(true);
        DeviceNotice notice = onArrival_;
        // The listener runs without the mutex so that it can open a handle; the loop's condition
        // needs the mutex again afterwards.
        lock.unlock();
        Notify(notice);
        lock.lock();
    }
}

// The caller holds mutex_, as for the other methods ending in Locked. Handles are marked dead
// rather than erased, so HostRead can still hand out what had arrived. Nothing revives them: the
// host has to open a new handle after the comeback.
void SimulatedController::LeaveBusLocked() {
    onBus_ = false;
    inputReportsEnabled_ = false;
    for (auto& [id, queue] : handles_) {
        queue.dead = true;
    }
    changed_.notify_all();
}

// Faults, the request log and the request count survive a comeback. The last reply does not, so a
// stale reply right after it is a blank one. Zeroed frame counters simply let the next report use
// the current frame.
void SimulatedController::ComeBackLocked(bool bootFromFlash) {
    if (bootFromFlash) {
        firmwareVersion_ = BootVersionLocked();
    }
    onBus_ = true;
    resetPending_ = false;
    inputReportsEnabled_ = false;
    lastReply_.reset();
    nextOutFrame_ = 0;
    nextInFrame_ = 0;
    changed_.notify_all();
}

// The new version needs the signature in the header and, when a body checksum is configured, a
// matching body. Anything else boots the old version.
int SimulatedController::BootVersionLocked() const {
    const bool signed_ = std::memcmp(flash_.data() + kFirmwareHeaderOffset, kFirmwareSignature,
                                     sizeof kFirmwareSignature - 1) == 0;
    if (!signed_) {
        return setup_.oldFirmwareVersion;
    }
    if (setup_.firmwareBodyCrc) {
        // The length is cut at the end of the flash so that the checksum never reads beyond the
        // buffer.
        const std::uint32_t length = std::min(setup_.firmwareBodyLength, kFlashSize - kFirmwareBodyOffset);
        if (core::Crc32(flash_.data() + kFirmwareBodyOffset, length) != *setup_.firmwareBodyCrc) {
            return setup_.oldFirmwareVersion;
        }
    }
    return setup_.upgradedFirmwareVersion;
}

std::vector<std::uint8_t> SimulatedController::Flash(std::uint32_t offset, std::uint32_t length) const {
    std::lock_guard lock(mutex_);
    if (!FlashRangeValid(offset, length)) {
        return {};
    }
    return {flash_.begin() + offset, flash_.begin() + offset + length};
}

// Unlike a write request, this replaces bytes outright and ignores worn pages. The length is
// tested before the cast, which would otherwise turn 0x100000010 into 0x10. A range that does not
// fit is dropped silently.
void SimulatedController::LoadFlash(std::uint32_t offset, const std::uint8_t* data, std::size_t length) {
    std::lock_guard lock(mutex_);
    if (length <= kFlashSize && FlashRangeValid(offset, static_cast<std::uint32_t>(length))) {
        std::copy(data, data + length, flash_.begin() + offset);
    }
}

int SimulatedController::FirmwareVersion() const {
    std::lock_guard lock(mutex_);
    return firmwareVersion_;
}

// The value lasts until the next boot from flash, which sets the version anew.
void SimulatedController::SetFirmwareVersion(int version) {
    std::lock_guard lock(mutex_);
    firmwareVersion_ = version;
}

bool SimulatedController::InputReportsEnabled() const {
    std::lock_guard lock(mutex_);
    return inputReportsEnabled_;
}

// Sends one report even when input reports are disabled; only being off the bus prevents it.
void SimulatedController::SendGamepadReport() {
    std::lock_guard lock(mutex_);
    if (onBus_) {
        SendLocked(GamepadReportLocked(), Clock::now());
    }
}

SimulatedController::Payload SimulatedController::GamepadReportLocked() {
    // Buttons released, both sticks centred, and a running counter: nothing that looks like "KORVA".
    Payload report{};
    report[2] = report[3] = report[4] = report[5] = 0x80;
    report[6] = gamepadCounter_++;
    return report;
}

// Requests are numbered from 1 over the controller's whole life, and clearing the log does not
// restart the count. A number already passed never matches.
void SimulatedController::FailRequest(int requestNumber, Fault fault) {
    std::lock_guard lock(mutex_);
    faults_.push_back({requestNumber, std::nullopt, 1, fault});
}

// Occurrences are counted from this call on: with 3, the third later request with this code fails.
// Values below 1 act as 1.
void SimulatedController::FailNextRequest(std::uint8_t code, Fault fault, int occurrence) {
    std::lock_guard lock(mutex_);
    faults_.push_back({std::nullopt, code, std::max(occurrence, 1), fault});
}

void SimulatedController::ClearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

// Stores the start of the page holding the offset, the same rounding the write request uses for
// its lookup.
void SimulatedController::WearOutPage(std::uint32_t pageOffset) {
    std::lock_guard lock(mutex_);
    wornPages_.push_back(pageOffset / kFlashPageSize * kFlashPageSize);
}

// Each rule fires once and is then removed. A code rule counts down only on requests with its
// code, and the search ends at the first hit, so rules further back do not count that request.
std::optional<Fault> SimulatedController::TakeFault(int number, std::uint8_t code) {
    for (auto rule = faults_.begin(); rule != faults_.end(); ++rule) {
        const bool hit = rule->requestNumber ? *rule->requestNumber == number
                                             : (*rule->code == code && --rule->remaining == 0);
        if (hit) {
            const Fault fault = rule->fault;
            faults_.erase(rule);
            return fault;
        }
    }
    return std::nullopt;
}

std::vector<RequestRecord> SimulatedController::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int SimulatedController::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requestCount_;
}

void SimulatedController::ClearRequestLog() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

std::optional<int> SimulatedController::OpenHandle() {
    std::lock_guard lock(mutex_);
    if (!onBus_) {
        return std::nullopt;
    }
    // Ids are not reused, so a closed handle's id cannot reach a later one. The new queue starts
    // empty and receives only reports sent from now on.
    const int id = nextHandle_++;
    handles_[id];
    return id;
}

void SimulatedController::CloseHandle(int handle) {
    std::lock_guard lock(mutex_);
    handles_.erase(handle);
}

// True means only that the report went out, not that it was answered. The first byte is the report
// id and is dropped; a short report is padded with zeros.
bool SimulatedController::HostWrite(int handle, const std::uint8_t* report, std::size_t length) {
    if (length == 0 || length > kReportLength) {
        return false;
    }
    Payload request{};
    std::copy(report + 1, report + length, request.begin());

    std::unique_lock lock(mutex_);
    auto found = handles_.find(handle);
    if (found == handles_.end() || found->second.dead) {
        return false;
    }
    Clock::time_point sentAt = Clock::now();
    if (setup_.timingModel) {
        // The report goes out in the current frame when the OUT endpoint has not used it yet, else in
        // the next free one, and the write returns at the end of that frame. Frames sit on a fixed grid,
        // so waking late from a sleep costs nothing as long as it stays within the frame.
        const std::int64_t frame = std::max(FrameAt(sentAt), nextOutFrame_);
        nextOutFrame_ = frame + 1;
        sentAt = FrameEnd(frame);
        lock.unlock();
        std::this_thread::sleep_until(sentAt);
        lock.lock();
        // The handle may have been closed or the device may have left during the sleep, so the old
        // iterator cannot be used.
        found = handles_.find(handle);
        if (found == handles_.end() || found->second.dead) {
            return false;
        }
    }
    DeviceNotice notice;
    if (ProcessLocked(request, sentAt)) {
        notice = onRemoval_;
    }
    lock.unlock();
    Notify(notice);
    return true;
}

// Returns true when the request took the controller off the bus, which tells HostWrite to announce
// the removal. Logging comes before the faults, so requests that fail are recorded too.
bool SimulatedController::ProcessLocked(const Payload& request, Clock::time_point sentAt) {
    RequestRecord record;
    record.number = ++requestCount_;
    record.code = request[5];
    record.offset = core::ReadLe32(request.data(), 8);
    record.payload = request;
    requests_.push_back(record);

    const std::optional<Fault> fault = TakeFault(record.number, record.code);
    if (fault == Fault::Removal) {
        LeaveBusLocked();
        return true;
    }
    // A request given the no-reply fault is not carried out either, so the flash stays as it was.
    if (fault == Fault::NoReply || std::memcmp(request.data(), kMagic, sizeof kMagic) != 0) {
        return false;
    }
    Payload reply = request;
    bool resetAccepted = false;
    // SendLocked reads this flag for each report it sends, so it has to be cleared on both ways
    // out below.
    sendingLate_ = fault == Fault::LateReply;
    const bool answers = AnswerLocked(request, fault, reply, resetAccepted);
    if (!answers) {
        sendingLate_ = false;
        return false;
    }
    // These faults spoil only the reply; the request itself has been carried out. For a flash read
    // the code 0x0E comes back as 0x4E.
    if (fault == Fault::WrongCode) {
        reply[5] ^= 0x40;
    } else if (fault == Fault::WrongMagic) {
        reply[4] = 'B';
    }
    // The previous reply goes out ahead of the real one, or a payload with just the magic when
    // there is none since the last comeback.
    if (fault == Fault::StaleReply) {
        Payload stale{};
        std::copy(std::begin(kMagic), std::end(kMagic), stale.begin());
        SendLocked(lastReply_.value_or(stale), sentAt);
    }
    // A gamepad report precedes the reply, so the host has to skip reports that are not its
    // answer.
    if (inputReportsEnabled_) {
        SendLocked(GamepadReportLocked(), sentAt);
    }
    SendLocked(reply, sentAt);
    sendingLate_ = false;
    lastReply_ = reply;
    if (resetAccepted) {
        // The reply is already on its way; the controller then drops off the bus to reboot.
        ++resetCount_;
        LeaveBusLocked();
        // LeaveBusLocked has already woken the comeback thread, but that thread cannot test its
        // condition until the mutex is released, by which time this is set.
        resetPending_ = true;
        return true;
    }
    return false;
}

// Returns whether a reply is due; a refusal is a reply too. The reply arrives as a copy of the
// request, so each case fills in only what differs.
bool SimulatedController::AnswerLocked(const Payload& request, std::optional<Fault> fault, Payload& reply,
                                       bool& resetAccepted) {
    const std::uint32_t offset = core::ReadLe32(request.data(), 8);
    const auto refuse = [&] {
        reply[5] = kRefusalCode;
        return true;
    };
    switch (request[5]) {
    case kEnableInputReports:
        inputReportsEnabled_ = true;
        SendLocked(GamepadReportLocked(), Clock::now());
        return false;
    case kDisableInputReports:
        inputReportsEnabled_ = false;
        return false;
    case kGetFirmwareVersion:
        // The version is written high byte first, unlike the little-endian offsets and checksum:
        // 0x0102 becomes 01 02.
        core::WriteBe16(reply.data(), 6, static_cast<std::uint16_t>(firmwareVersion_));
        return true;
    case kReadFlash:
        if (!FlashRangeValid(offset, kFlashChunk)) {
            return refuse();
        }
        std::copy_n(flash_.begin() + offset, kFlashChunk, reply.begin() + 16);
        return true;
    case kWriteFlash:
        if (!FlashRangeValid(offset, kFlashChunk)) {
            return refuse();
        }
        // A write to a worn page is acknowledged but changes nothing, so the host can notice only
        // by reading back or comparing checksums.
        if (std::find(wornPages_.begin(), wornPages_.end(), offset / kFlashPageSize * kFlashPageSize) !=
            wornPages_.end()) {
            return true;
        }
        // NOR flash: programming can only clear bits; setting them again takes an erase.
        for (std::uint32_t i = 0; i < kFlashChunk; ++i) {
            // Writing 0x3C over 0xF0 leaves 0x30.
            flash_[offset + i] &= request[16 + i];
        }
        return true;
    case kEraseFlash:
        // Only the exact start of a page is accepted. Filling a whole page stays inside the buffer
        // as long as the flash size is a multiple of the page size.
        if (offset % kFlashPageSize != 0 || offset >= kFlashSize || fault == Fault::EraseFailure) {
            return refuse();
        }
        std::fill_n(flash_.begin() + offset, kFlashPageSize, 0xFF);
        return true;
    case kWriteRadioState:
        return request[6] == 7 && request[7] == 1 ? true : refuse();
    case kResetController:
        if (request[6] != settings::kResetGuardByte0 || request[7] != settings::kResetGuardByte1 ||
            core::ReadLe16(request.data(), 8) != settings::kResetGuardValue) {
            return refuse();
        }
        // Only noted here: ProcessLocked sends the reply first and then takes the controller off
        // the bus, since dead handles receive nothing.
        resetAccepted = true;
        return true;
    case kGetFlashCrc: {
        const std::uint32_t length = core::ReadLe32(request.data(), 12);
        // This request takes a memory-mapped address where the others take a flash offset. The
        // base is compared first because the unsigned subtraction would wrap for a lower address.
        if (offset < device::kMemoryMapFlashBase ||
            !FlashRangeValid(offset - device::kMemoryMapFlashBase, length)) {
            return refuse();
        }
        std::uint32_t sum = core::Crc32(flash_.data() + (offset - device::kMemoryMapFlashBase), length);
        if (fault == Fault::CrcMismatch) {
            sum ^= 0xFFFFFFFFu;
        }
        core::WriteLe32(reply.data(), 16, sum);
        return true;
    }
    default:
        return false; // the firmware ignores codes it does not know
    }
}

// Queues the report on each live handle, as hidraw does for several readers. Byte 0 is the report
// id, so the payload starts at index 1.
void SimulatedController::SendLocked(const Payload& payload, Clock::time_point sentAt) {
    InFlight item;
    item.report[0] = 0;
    std::copy(payload.begin(), payload.end(), item.report.begin() + 1);
    // The earliest possible time makes the report due at the next read when timing is not
    // modelled.
    item.deliverAt = Clock::time_point::min();
    if (setup_.timingModel) {
        // The IN endpoint carries one report a frame; a reply goes out at the earliest in the frame
        // after its request's, and reaches the host at the end of it.
        const std::int64_t frame = std::max(FrameAt(sentAt), nextInFrame_) + (sendingLate_ ? 1 : 0);
        nextInFrame_ = frame + 1;
        item.deliverAt = FrameEnd(frame);
    } else if (sendingLate_) {
        item.held = true;
        item.deliverAt = Clock::time_point::max();
    }
    for (auto& [id, queue] : handles_) {
        if (queue.dead) {
            continue;
        }
        // A held report is released by the next one that is not held, and stays ahead of it. Left
        // at the front with its endless delivery time, it would block everything behind it.
        if (!item.held) {
            for (InFlight& late : queue.inFlight) {
                if (late.held) {
                    late.held = false;
                    late.deliverAt = item.deliverAt;
                }
            }
        }
        queue.inFlight.push_back(item);
    }
    changed_.notify_all();
}

std::int64_t SimulatedController::FrameAt(Clock::time_point time) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time - frameEpoch_).count();
}

SimulatedController::Clock::time_point SimulatedController::FrameEnd(std::int64_t frame) const {
    return frameEpoch_ + (frame + 1) * kFrame;
}

// The frames that went by with the IN endpoint free carried gamepad reports; only the last queue's worth
// can still be unread, so older ones are not made.
void SimulatedController::StreamLocked(Clock::time_point now) {
    if (!setup_.timingModel || !inputReportsEnabled_ || !onBus_) {
        return;
    }
    const std::int64_t current = FrameAt(now);
    // With nextInFrame_ at 10 and the current frame 14, reports for frames 10 to 13 are made, all
    // due by now. SendLocked moves nextInFrame_ to 14, so a second call in the same frame adds
    // none.
    for (std::int64_t frame = std::max(nextInFrame_, current - kInputQueueCapacity); frame < current;
         ++frame) {
        SendLocked(GamepadReportLocked(), frameEpoch_ + frame * kFrame);
    }
}

void SimulatedController::Mature(HandleQueue& queue, Clock::time_point now) {
    // Stops at the first report not yet due, which relies on the queue being in delivery order.
    while (!queue.inFlight.empty() && queue.inFlight.front().deliverAt <= now) {
        // hidraw keeps at most 64 unread reports and drops the newest when full.
        if (queue.queued.size() < static_cast<std::size_t>(kInputQueueCapacity)) {
            queue.queued.push_back(queue.inFlight.front().report);
        }
        queue.inFlight.pop_front();
    }
}

// Returns the bytes copied, 0 on a time-out and -1 for a closed handle or a drained dead one. A
// negative time-out polls once.
int SimulatedController::HostRead(int handle, std::uint8_t* report, std::size_t length,
                                  int timeoutMilliseconds) {
    std::unique_lock lock(mutex_);
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMilliseconds, 0));
    for (;;) {
        // Looked up on each pass, because the handle can be closed while the wait below has
        // released the mutex.
        auto found = handles_.find(handle);
        if (found == handles_.end()) {
            return -1;
        }
        HandleQueue& queue = found->second;
        const auto now = Clock::now();
        StreamLocked(now);
        Mature(queue, now);
        if (!queue.queued.empty()) {
            // A buffer shorter than a report gets its beginning; the rest is lost when the report
            // is popped.
            const std::size_t copied = std::min<std::size_t>(length, kReportLength);
            std::copy_n(queue.queued.front().begin(), copied, report);
            queue.queued.pop_front();
            return static_cast<int>(copied);
        }
        // Without the timing model every report is queued inside the host's write, or held until the
        // next one is sent; either way an empty queue stays empty.
        const bool nothingComing =
            queue.inFlight.empty() || (!setup_.timingModel && queue.inFlight.front().held);
        // Like hidraw, a handle whose device left still hands out what had arrived, then fails.
        if (queue.dead && nothingComing) {
            return -1;
        }
        // The time-out is then reported at once instead of being waited out.
        if (nothingComing && !setup_.timingModel) {
            return 0;
        }
        if (now >= deadline) {
            return 0;
        }
        auto wakeAt = deadline;
        if (!queue.inFlight.empty()) {
            wakeAt = std::min(wakeAt, queue.inFlight.front().deliverAt);
        }
        if (setup_.timingModel && inputReportsEnabled_) {
            // Streamed reports are made only when a read or flush asks for them, so no
            // notification announces them and the reader has to wake at each frame's end.
            wakeAt = std::min(wakeAt, FrameEnd(FrameAt(now))); // the stream's next report
        }
        changed_.wait_until(lock, wakeAt);
    }
}

void SimulatedController::HostFlush(int handle) {
    std::lock_guard lock(mutex_);
    auto found = handles_.find(handle);
    if (found != handles_.end()) {
        // Reports due by now are brought in first so that they are cleared as well. Those still in
        // flight survive the flush and can be read later.
        StreamLocked(Clock::now());
        Mature(found->second, Clock::now());
        found->second.queued.clear();
    }
}

} // namespace sim
