// Requests per second over the simulated controller's full-speed interrupt endpoint (one report each way
// per millisecond): the pipelined burst, one exchange at a time, a whole firmware-sized write, and a full
// update of every slot with and without the read-back that follows it.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "controller/Attachment.h"
#include "controller/ComboBlock.h"
#include "controller/ComboSelection.h"
#include "controller/ConfigImage.h"
#include "controller/CustomPicture.h"
#include "controller/FullUpdate.h"
#include "controller/ScreenPictures.h"
#include "controller/WorkerThread.h"
#include "core/StateReset.h"
#include "data/BuiltinAssets.h"
#include "device/Commands.h"
#include "device/ControllerLink.h"
#include "online/ComboLibrary.h"
#include "sim/SimulatedController.h"
#include "sim/SimulatedHidPort.h"

namespace {

// One request per 1 ms frame, and so 1000 a second, is the most the timing model lets through;
// ReportRate divides by it.
constexpr double kModelRequestsPerSecond = 1000.0;

// A simulated controller with the timing model on, and an open link to it. The port is registered
// before the link is created and opened. A failed open only leaves opened false, so each benchmark
// tests it first.
struct TimedController {
    TimedController() {
        sim::ControllerSetup setup;
        setup.timingModel = true;
        controller = std::make_shared<sim::SimulatedController>(setup);
        port = std::make_unique<sim::SimulatedHidPort>(controller);
        device::SetHidPort(port.get());
        link = device::CreateLink();
        opened = device::OpenController(*link);
    }
    ~TimedController() {
        // The link is closed while its port is still registered, and the port is unregistered
        // before the members, and the port with them, are destroyed.
        device::CloseLink(*link);
        device::SetHidPort(nullptr);
    }

    std::shared_ptr<sim::SimulatedController> controller;
    std::unique_ptr<sim::SimulatedHidPort> port;
    std::shared_ptr<device::ControllerLink> link;
    bool opened = false;
};

// Takes the total over all iterations, as kIsRate divides by the elapsed time. 480 requests in
// half a second give 960 a second and a share of 0.96. The callers are registered with
// UseRealTime, so this is wall time, which includes the waits on the link that CPU time would
// miss.
void ReportRate(benchmark::State& state, std::int64_t requests) {
    state.SetItemsProcessed(requests);
    state.counters["requests_per_second"] =
        benchmark::Counter(static_cast<double>(requests), benchmark::Counter::kIsRate);
    state.counters["share_of_model_limit"] = benchmark::Counter(
        static_cast<double>(requests) / kModelRequestsPerSecond, benchmark::Counter::kIsRate);
}

void TransferBurst(benchmark::State& state) {
    TimedController timed;
    if (!timed.opened) {
        state.SkipWithError("the simulated controller did not open");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    // Each record is 33 bytes: a leading byte that stays zero, then the 32-byte request. Request 2
    // is therefore framed at 2 * 33 + 1 = 67. The responses get a buffer of the same size.
    std::vector<std::uint8_t> requests(static_cast<std::size_t>(count) * 33);
    std::vector<std::uint8_t> responses(requests.size());
    for (int i = 0; i < count; ++i) {
        device::FrameRequest(requests.data() + i * 33 + 1, device::kCodeReadFlash);
    }
    std::int64_t sent = 0;
    for (auto _ : state) {
        if (!device::TransferBurst(*timed.link, responses.data(), requests.data(), count,
                                   device::Progress::Silent)) {
            state.SkipWithError("burst failed");
            return;
        }
        // Emptied after each burst, so that the log doesn't grow with the length of the run.
        timed.controller->ClearRequestLog();
        sent += count;
    }
    ReportRate(state, sent);
}
BENCHMARK(TransferBurst)->Arg(480)->MinTime(3.0)->Unit(benchmark::kMillisecond)->UseRealTime();

void OneAtATime(benchmark::State& state) {
    TimedController timed;
    if (!timed.opened) {
        state.SkipWithError("the simulated controller did not open");
        return;
    }
    std::uint8_t request[32];
    std::uint8_t response[64];
    device::FrameRequest(request, device::kCodeGetFirmwareVersion);
    std::int64_t sent = 0;
    for (auto _ : state) {
        // The answer is awaited before the next request goes out, so there is never more than one
        // under way; the gap between this rate and the burst's is what pipelining gains. Here the
        // request is passed without the leading byte that burst records have.
        if (!device::WriteReport(*timed.link, request) ||
            !device::GetResponse(*timed.link, device::kCodeGetFirmwareVersion, response)) {
            state.SkipWithError("exchange failed");
            return;
        }
        ++sent;
    }
    ReportRate(state, sent);
}
BENCHMARK(OneAtATime)->MinTime(2.0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The firmware upgrade's flash traffic: 32 page erases and 4095 sixteen-byte writes.
void FirmwareSizedWrite(benchmark::State& state) {
    TimedController timed;
    if (!timed.opened) {
        state.SkipWithError("the simulated controller did not open");
        return;
    }
    // 65520 bytes are 4095 writes of 16. Starting at 0x20010 they end exactly at 0x30000, within
    // the range erased from 0x20000 on.
    const std::vector<std::uint8_t> body(65520, 0x5A);
    for (auto _ : state) {
        if (!device::EraseFlash(*timed.link, 0x20000, 0x20000) ||
            !device::WriteFlash(*timed.link, 0x20010, body.data(), static_cast<std::uint32_t>(body.size()),
                                device::Progress::Report)) {
            state.SkipWithError("firmware-sized write failed");
            return;
        }
        timed.controller->ClearRequestLog();
    }
    // 32 erases and 4095 writes make 4127 requests an iteration, 8254 for the two that are run.
    ReportRate(state, static_cast<std::int64_t>(state.iterations()) * (32 + 4095));
}
BENCHMARK(FirmwareSizedWrite)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

// When the read-back began, as the writer's status line listener saw it.
std::atomic<std::int64_t> verificationStartedAt{0};
// Set by NoteVerification together with the start; the difference of the two is the read-back's
// time in one update.
std::atomic<std::int64_t> verificationEndedAt{0};

// Counted from the steady clock's own starting point, so only the difference between two readings
// means anything.
std::int64_t NowMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Recognizes the two ends of the read-back by the text of the status line and ignores other lines.
// If the wording of "Complete" changes, it has to change here too, or the end time stays at its
// old value.
void NoteVerification(const char* line) {
    if (std::strcmp(line, kVerifyingStatusLine) == 0) {
        verificationStartedAt = NowMicroseconds();
    } else if (std::strcmp(line, "Complete") == 0) {
        verificationEndedAt = NowMicroseconds();
    }
}

// The largest full update: every slot changed, one holding three combos and one the custom picture, as after
// a profile load or a restore. Reports the whole update's time, the read-back's share, and the update
// without it.
void FullUpdateOfEverySlot(benchmark::State& state) {
    sim::ControllerSetup setup;
    setup.timingModel = true;
    auto controller = std::make_shared<sim::SimulatedController>(setup);
    sim::SimulatedHidPort port(controller);
    device::SetHidPort(&port);
    // Loaded ahead of the loop, which takes its combo ids from the library's first three games;
    // at() throws if a game or its first combo is missing.
    comboLibrary.Load(data::ComboLibraryBlock());
    SetComboLookup(LookUpLibraryCombo);
    MeasureEllipsis();
    SetStatusLineListener(NoteVerification);
    if (!AttachController(nullptr).Arrived()) {
        state.SkipWithError("the simulated controller did not attach");
        return;
    }
    double totalMilliseconds = 0;
    double verificationMilliseconds = 0;
    for (auto _ : state) {
        // Each iteration starts again from the defaults, so that both runs write the same
        // configuration.
        configState.controllerConfig = defaultConfig;
        SetSlotFeatureCode(0, FeatureCode(FEATURE_COMBO_SEQUENCES));
        SetSlotFeatureCode(1, FeatureCode(FEATURE_CUSTOM_IMAGE));
        emptySelection();
        // One combo from each of three games, added behind the selection that was just emptied.
        for (int game = 0; game < 3; ++game) {
            comboSelection.selectedIds[comboSelection.selectedCount++] =
                comboLibrary.games.at(static_cast<std::size_t>(game)).combos.at(0).id;
        }
        // Marks the slots left at their defaults as well, so that the update takes in all of them
        // and not just slots 0 and 1.
        for (int slot = 0; slot < kSlotCount; ++slot) {
            MarkSlotChanged(slot);
        }
        WorkerReport report;
        const std::int64_t startedAt = NowMicroseconds();
        // Called directly on this thread, so the time up to its return is the whole update's.
        FullUpdateWorker(LinkForWorker(), *TakeFullUpdateSnapshot(), report);
        const std::int64_t endedAt = NowMicroseconds();
        if (report.writeFailed) {
            // Leaves the loop instead of returning, so that the listener is still removed and the
            // state reset below.
            state.SkipWithError("the full update failed");
            break;
        }
        totalMilliseconds += static_cast<double>(endedAt - startedAt) / 1000.0;
        // Added up within the iteration, because the next update overwrites both time stamps.
        verificationMilliseconds += static_cast<double>(verificationEndedAt - verificationStartedAt) / 1000.0;
        controller->ClearRequestLog();
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["with_verification_ms"] = totalMilliseconds / runs;
    state.counters["without_verification_ms"] = (totalMilliseconds - verificationMilliseconds) / runs;
    state.counters["verification_ms"] = verificationMilliseconds / runs;
    // Measured against the update without the read-back, not against the whole: 3000 ms in total
    // with 1000 ms of read-back gives 1000 / 2000 = 0.5.
    state.counters["verification_share"] =
        verificationMilliseconds / (totalMilliseconds - verificationMilliseconds);
    SetStatusLineListener(nullptr);
    core::ResetAllState();
}
BENCHMARK(FullUpdateOfEverySlot)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
