// Fixed pauses through one switchable clock.
#include "core/Clock.h"
#include "core/StateReset.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace core {
namespace {
// Adds up the requested pauses and sleeps only while pauses are real. Both values are atomic, so
// threads may pause while another reads the total.
std::atomic<bool> instantPauses{false};
std::atomic<std::int64_t> requestedTotal{0};
} // namespace

void PauseFor(int milliseconds) {
    // Counted before the switch is looked at, so instant pauses add up too; a negative argument
    // lowers the total.
    requestedTotal += milliseconds;
    if (!instantPauses && milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

void SetInstantPauses(bool instant) { instantPauses = instant; }

std::int64_t RequestedPauseMilliseconds() { return requestedTotal; }

void ResetClock() {
    instantPauses = false;
    requestedTotal = 0;
}

} // namespace core

namespace {
const core::StateReset resetClock(core::ResetStage::State, core::ResetClock);
} // namespace
