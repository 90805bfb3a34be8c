// Read-back verification. A read costs one request for every 16 bytes; the controller's check sum costs
// one exchange and its own summing, so areas that touch (with the erased bytes after them) are summed as
// one run, and only a run too short to be worth a sum is read. A sum that differs is followed by a read of
// its run, so the range that differs can be named.
#include "controller/ReadBack.h"

#include <algorithm>
#include <atomic>

#include "core/Crc32.h"
#include "core/Log.h"
#include "core/StateReset.h"
#include "device/Commands.h"

namespace {

constexpr std::uint32_t kBytesPerRequest = 16;
// A sum's exchange, counted in read requests: a run below this many requests is cheaper to read.
constexpr std::uint32_t kSumCostInRequests = 4;
constexpr std::uint8_t kErasedByte = 0xFF;

struct MismatchRecord {
    std::atomic<bool> present{false};
    std::atomic<std::uint32_t> first{0};
    std::atomic<std::uint32_t> last{0};
};
MismatchRecord lastMismatch;

// Contiguous flash whose content is known, and whether any of it still needs checking.
struct Run {
    std::uint32_t offset = 0;
    std::vector<std::uint8_t> expected;
    std::uint32_t checkedEnd = 0; // end of the last byte that must be checked; the rest is erased tail
    bool needsCheck = false;

    std::uint32_t End() const { return offset + static_cast<std::uint32_t>(expected.size()); }
};

std::vector<Run> RunsToSum(const FlashAreas& areas) {
    std::vector<const FlashArea*> sorted;
    for (const FlashArea& area : areas) {
        sorted.push_back(&area);
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const FlashArea* a, const FlashArea* b) { return a->offset < b->offset; });
    std::vector<Run> runs;
    for (const FlashArea* area : sorted) {
        if (runs.empty() || runs.back().End() != area->offset) {
            runs.push_back(Run{area->offset, {}, area->offset, false});
        }
        Run& run = runs.back();
        run.expected.insert(run.expected.end(), area->bytes.begin(), area->bytes.end());
        // An area read in full is checked on its own; here it only joins its neighbours into one run.
        if (!area->readInFull && !area->bytes.empty()) {
            run.needsCheck = true;
            run.checkedEnd = run.End();
        }
        run.expected.insert(run.expected.end(), area->erasedTail, kErasedByte);
    }
    std::erase_if(runs, [](const Run& run) { return !run.needsCheck; });
    for (Run& run : runs) {
        run.expected.resize(run.checkedEnd - run.offset);
    }
    return runs;
}

ReadBackOutcome Differs(std::uint32_t first, std::uint32_t last) {
    lastMismatch.first = first;
    lastMismatch.last = last;
    lastMismatch.present = true;
    core::LogLine("Read-back - flash differs at 0x%05X-0x%05X", static_cast<unsigned>(first),
                  static_cast<unsigned>(last));
    return {ReadBackResult::Differs, {first, last}};
}

ReadBackOutcome Unreadable() {
    core::LogLine("Read-back - the controller did not answer");
    return {ReadBackResult::Unreadable, {}};
}

// Reads the range and names the bytes that differ; a range that reads as expected is named whole (its sum
// differed, so something in it does).
ReadBackOutcome Compare(device::ControllerLink& link, std::uint32_t offset,
                        const std::vector<std::uint8_t>& expected, bool wholeWhenEqual) {
    std::vector<std::uint8_t> actual(expected.size());
    const auto length = static_cast<std::uint32_t>(expected.size());
    if (!device::ReadFlash(link, offset, actual.data(), length)) {
        return Unreadable();
    }
    const auto mismatch = std::mismatch(expected.begin(), expected.end(), actual.begin());
    if (mismatch.first == expected.end()) {
        return wholeWhenEqual ? Differs(offset, offset + length - 1) : ReadBackOutcome{};
    }
    std::size_t lastDiffering = expected.size() - 1;
    while (expected[lastDiffering] == actual[lastDiffering]) {
        --lastDiffering;
    }
    return Differs(offset + static_cast<std::uint32_t>(mismatch.first - expected.begin()),
                   offset + static_cast<std::uint32_t>(lastDiffering));
}

ReadBackOutcome CheckRun(device::ControllerLink& link, const Run& run) {
    const auto length = static_cast<std::uint32_t>(run.expected.size());
    if ((length + kBytesPerRequest - 1) / kBytesPerRequest <= kSumCostInRequests) {
        return Compare(link, run.offset, run.expected, false);
    }
    std::uint32_t sum = 0;
    if (!device::GetFlashRangeCrc(link, device::kMemoryMapFlashBase + run.offset, length, sum)) {
        return Unreadable();
    }
    if (sum == core::Crc32(run.expected.data(), run.expected.size())) {
        return {};
    }
    return Compare(link, run.offset, run.expected, true);
}

} // namespace

FlashArea WrittenArea(std::uint32_t offset, const std::uint8_t* data, std::uint32_t length,
                      std::uint32_t erasedLength) {
    FlashArea area;
    area.offset = offset;
    area.bytes = device::ProgrammedBytes(data, length);
    const auto programmed = static_cast<std::uint32_t>(area.bytes.size());
    area.erasedTail = erasedLength > programmed ? erasedLength - programmed : 0;
    return area;
}

ReadBackOutcome VerifyFlash(device::ControllerLink& link, const FlashAreas& areas) {
    for (const FlashArea& area : areas) {
        if (area.readInFull && !area.bytes.empty()) {
            if (const ReadBackOutcome outcome = Compare(link, area.offset, area.bytes, false);
                !outcome.Matches()) {
                return outcome;
            }
        }
    }
    for (const Run& run : RunsToSum(areas)) {
        if (const ReadBackOutcome outcome = CheckRun(link, run); !outcome.Matches()) {
            return outcome;
        }
    }
    return {};
}

std::optional<FlashRange> LastReadBackMismatch() {
    if (!lastMismatch.present) {
        return std::nullopt;
    }
    return FlashRange{lastMismatch.first, lastMismatch.last};
}

void ForgetReadBackMismatch() {
    lastMismatch.present = false;
}

namespace {
const core::StateReset resetReadBack(core::ResetStage::State, ForgetReadBackMismatch);
} // namespace
