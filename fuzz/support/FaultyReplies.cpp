// The faulty replies: a device wrapper that keeps the reports it was told to hold back or repeat.
#include "FaultyReplies.h"

#include <algorithm>
#include <cstring>

namespace fuzz {
namespace {

class FaultyRepliesDevice : public device::HidDevice {
public:
    FaultyRepliesDevice(std::unique_ptr<device::HidDevice> inner, ReplyScript& script)
        : inner_(std::move(inner)), script_(script) {}

    std::uint16_t VendorId() const override { return inner_->VendorId(); }
    std::uint16_t ProductId() const override { return inner_->ProductId(); }
    int InputReportLength() const override { return inner_->InputReportLength(); }
    int OutputReportLength() const override { return inner_->OutputReportLength(); }
    bool Write(const std::uint8_t* report, std::size_t length, int timeoutMilliseconds) override {
        return inner_->Write(report, length, timeoutMilliseconds);
    }
    // The simulator answers as a request is written, so a reply not queued now is not coming: waiting for
    // the host's time-out would only slow the fuzzer down.
    int Read(std::uint8_t* report, std::size_t length, int) override {
        if (!later_.empty()) {
            const std::vector<std::uint8_t> held = std::move(later_.front());
            later_.pop_front();
            const std::size_t copied = std::min(length, held.size());
            std::memcpy(report, held.data(), copied);
            return static_cast<int>(copied);
        }
        const int received = inner_->Read(report, length, 0);
        if (received <= 0) {
            return received;
        }
        return script_.Apply(report, received, later_);
    }
    // A late reply is still on its way when the host drops what is queued, so it survives the flush.
    void FlushInput() override { inner_->FlushInput(); }

private:
    std::unique_ptr<device::HidDevice> inner_;
    ReplyScript& script_;
    std::deque<std::vector<std::uint8_t>> later_;
};

} // namespace

int ReplyScript::Apply(std::uint8_t* report, int length, std::deque<std::vector<std::uint8_t>>& later) {
    if (passLeft_ < 0) {
        if (input_.remaining_bytes() == 0) {
            return length;
        }
        passLeft_ = input_.ConsumeIntegralInRange<int>(0, 4095);
    }
    if (passLeft_ > 0) {
        --passLeft_;
        return length;
    }
    passLeft_ = -1;
    ++tampered_;
    switch (input_.PickValueInArray({ReplyFate::Passed, ReplyFate::Corrupted, ReplyFate::Replaced,
                                     ReplyFate::Lost, ReplyFate::Late, ReplyFate::Repeated,
                                     ReplyFate::CutShort})) {
    case ReplyFate::Passed:
        return length;
    case ReplyFate::Corrupted: {
        const int position = input_.ConsumeIntegralInRange<int>(0, length - 1);
        report[position] ^= std::max<std::uint8_t>(input_.ConsumeIntegral<std::uint8_t>(), 1);
        return length;
    }
    case ReplyFate::Replaced: {
        const std::vector<std::uint8_t> bytes = input_.ConsumeBytes<std::uint8_t>(length);
        std::fill_n(report, length, 0);
        std::copy(bytes.begin(), bytes.end(), report);
        return length;
    }
    case ReplyFate::Lost:
        return 0;
    case ReplyFate::Late:
        later.emplace_back(report, report + length);
        return 0;
    case ReplyFate::Repeated:
        later.emplace_back(report, report + length);
        return length;
    case ReplyFate::CutShort:
        return input_.ConsumeIntegralInRange<int>(1, length - 1);
    }
    return length;
}

std::unique_ptr<device::HidDevice> FaultyRepliesPort::Open(const std::string& path,
                                                           device::OpenResult* result) {
    std::unique_ptr<device::HidDevice> device = inner_.Open(path, result);
    if (!device) {
        return nullptr;
    }
    return std::make_unique<FaultyRepliesDevice>(std::move(device), script_);
}

} // namespace fuzz
