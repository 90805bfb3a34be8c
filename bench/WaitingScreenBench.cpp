// Time per frame of the waiting screen (frame and render functions) on the headless software renderer.
#include <benchmark/benchmark.h>

#include "app/Application.h"
#include "controller/WorkerThread.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/StateReset.h"
#include "platform/ScriptedDesktop.h"
#include "sim/SimulatedHidPort.h"

namespace {

// Times single frames of the application, started on the headless engine with a simulated port and
// a scripted desktop. State is reset before the start and after the stop, so nothing carries over
// into another run. The application holds the addresses of two locals, so it is stopped before
// they go out of scope.
void WaitingScreenFrame(benchmark::State& state) {
    core::ResetAllState();
    core::SetInstantPauses(true);
    sim::SimulatedHidPort port; // no controller: the tool waits for one
    platform::ScriptedDesktop desktop;
    hgeSelectBackend(hgeBackend::Headless);
    app::ApplicationOptions options;
    options.hidPort = &port;
    options.desktop = &desktop;
    if (!app::StartApplication(options)) {
        state.SkipWithError("the headless engine did not start");
        return;
    }
    hgeHeadless* headless = hgeGetHeadless();
    hgeFrameInput input;
    input.mouseOver = true;
    input.mouseX = 300;
    input.mouseY = 300;
    for (auto _ : state) {
        headless->SetFrameInput(input);
        benchmark::DoNotOptimize(headless->StepFrame());
    }
    app::StopApplication();
    core::ResetAllState();
    // kIsRate divides the iteration count by the measured time: 500 frames in 2 seconds show as
    // 250.
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(WaitingScreenFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
