// A HID port in front of another that does to the controller's replies what a fuzzer's input says: each
// reply is passed, corrupted, replaced, lost, delivered late, repeated or cut short. Requests reach the
// controller untouched, so whatever the host sent was carried out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "device/HidPort.h"

namespace fuzz {

enum class ReplyFate { Passed, Corrupted, Replaced, Lost, Late, Repeated, CutShort };

// The plan read from the input: a run of replies passed, then one fate, and again; once the input is used
// up every reply is passed.
class ReplyScript {
public:
    explicit ReplyScript(FuzzedDataProvider& input) : input_(input) {}
    // Does to the reply in report (length bytes) what the plan says; returns its new length, 0 for none.
    // Reports to deliver at the following reads are added to later.
    int Apply(std::uint8_t* report, int length, std::deque<std::vector<std::uint8_t>>& later);
    int Tampered() const { return tampered_; }

private:
    FuzzedDataProvider& input_;
    int passLeft_ = -1; // replies still to pass before the next fate; -1: read the next step first
    int tampered_ = 0;
};

class FaultyRepliesPort : public device::HidPort {
public:
    FaultyRepliesPort(device::HidPort& inner, ReplyScript& script) : inner_(inner), script_(script) {}
    std::vector<device::HidDeviceInfo> Enumerate() override { return inner_.Enumerate(); }
    std::unique_ptr<device::HidDevice> Open(const std::string& path, device::OpenResult* result) override;

private:
    device::HidPort& inner_;
    ReplyScript& script_;
};

} // namespace fuzz
