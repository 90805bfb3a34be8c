// A 24-megapixel camera photo in the Custom Image panel: the time from choosing the file to the first frame
// that shows it, panning frames, the commit, and the peak memory on top of the idle tool.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "PictureFiles.h"
#include "app/Application.h"
#include "app/MainScreen.h"
#include "app/StateMachine.h"
#include "controller/ConfigImage.h"
#include "core/Clock.h"
#include "core/StateReset.h"
#include "editors/CustomImageEditor.h"
#include "platform/ScriptedDesktop.h"
#include "sim/SimulatedHidPort.h"

namespace {

using Clock = std::chrono::steady_clock;
// 6000 x 4000 is 24,000,000 pixels, the 24 megapixels that the printed line names.
constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;

// Finds the first line of the process status that begins with field and returns the number after
// it. The caller passes the colon as part of field, so that the rest of the line starts at the
// padding: "VmRSS:   123456 kB" gives 123456, as stoll skips the blanks and stops at the unit. A
// field that isn't there gives 0.
std::int64_t StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stoll(line.substr(std::string(field).size()));
        }
    }
    return 0;
}

const std::string& PhotoPath() {
    // The static's initializer runs on the first call only, so the photo is encoded and written
    // once. The benchmark asks for the path before its loop, which keeps that work out of the
    // measured time.
    static const std::string path = [] {
        const std::string file = "/tmp/orvix-bench-24mp.jpg";
        picturefiles::WriteBytes(file,
                                 picturefiles::MakeJpeg(kPhotoWidth, kPhotoHeight,
                                                        [](int x, int y) {
                                                            // Red wraps at 256: x = 100, y = 10 gives 710,
                                                            // stored as 198. Green stays in range without
                                                            // wrapping, since the last row gives 3999 / 16 =
                                                            // 249.
                                                            return picturefiles::Colour{
                                                                static_cast<std::uint8_t>(x * 7 + y),
                                                                static_cast<std::uint8_t>(y / 16),
                                                                static_cast<std::uint8_t>((x ^ y) & 0xFF)};
                                                        },
                                                        {false, false, 0, 90}));
        return file;
    }();
    return path;
}

// One run of the headless tool, from start to stop. The application gets plain pointers to the
// port and the desktop, so they are members here and outlive it: the destructor's body stops the
// application before any member is destroyed.
class Tool {
public:
    Tool() {
        core::ResetAllState();
        core::SetInstantPauses(true);
        hgeSelectBackend(hgeBackend::Headless);
        app::ApplicationOptions options;
        options.hidPort = &port;
        options.desktop = &desktop;
        started = app::StartApplication(options);
        headless = hgeGetHeadless();
        input.mouseOver = true;
        // The limit of 300 frames ends the wait when the main screen never comes; the benchmark
        // therefore checks the state again before it goes on.
        for (int frame = 0; frame < 300 && shellState.currentState != STATE_WORKING; ++frame) {
            Step();
        }
    }
    ~Tool() {
        app::StopApplication();
        core::ResetAllState();
    }
    void Step() {
        // The input member keeps its last position and button, so a bare Step() repeats them for
        // another frame.
        headless->SetFrameInput(input);
        headless->StepFrame();
    }
    void At(int x, int y, bool held) {
        input.mouseX = static_cast<float>(x);
        input.mouseY = static_cast<float>(y);
        input.leftButton = held;
        Step();
    }
    // Press and release each take a frame of their own, so a click costs two frames.
    void Click(int x, int y) {
        At(x, y, true);
        At(x, y, false);
    }

    // Declared before port, which is initialized from it; members are built in the order of their
    // declaration.
    std::shared_ptr<sim::SimulatedController> controller = std::make_shared<sim::SimulatedController>();
    sim::SimulatedHidPort port{controller};
    platform::ScriptedDesktop desktop;
    hgeHeadless* headless = nullptr;
    hgeFrameInput input;
    bool started = false;
};

void CustomImage24Megapixels(benchmark::State& state) {
    const std::string& photo = PhotoPath();
    for (auto _ : state) {
        // A fresh tool for each iteration. Its start and stop fall inside the time the library
        // reports, so the figures to read are the counters set at the end of the loop.
        Tool tool;
        if (!tool.started || shellState.currentState != STATE_WORKING) {
            state.SkipWithError("the tool did not reach its main screen");
            return;
        }
        SetSlotFeatureCode(1, editors::kFirstFeatureCode + editors::FEATURE_CUSTOM_IMAGE);
        tool.Click(kSlotCells[1].x + 27, kSlotCells[1].y + 27);
        for (int frame = 0; frame < 10; ++frame) {
            tool.Step();
        }
        // Read after the click on the slot and ten further frames, so that the memory they take
        // counts as idle and not as the photo's.
        const std::int64_t idleKilobytes = StatusKilobytes("VmRSS:");
        // Writing 5 here makes Linux set VmHWM back to the current resident size; otherwise the
        // peak could be one from start-up or from the iteration before. The temporary stream
        // closes at the end of the statement, so the write is done before the load begins.
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak from here on

        // The answer has to be waiting before the release below, as the load runs within that one
        // frame.
        tool.desktop.QueueFileToOpen(photo);
        tool.At(344, 325, true);
        const Clock::time_point chosen = Clock::now();
        tool.At(344, 325, false); // the load runs in this frame, whose picture is the first preview
        const double firstPreviewMs =
            std::chrono::duration<double, std::milli>(Clock::now() - chosen).count();
        if (!editors::customImage.pictureLoaded) {
            state.SkipWithError("the photo did not load");
            return;
        }

        // Pan across: 40 drags of 200 pixels, each a frame per 4 pixels.
        const Clock::time_point panStart = Clock::now();
        int panFrames = 0;
        for (int drag = 0; drag < 40; ++drag) {
            tool.At(260, 480, true);
            // x runs from 260 down to 64, which is 50 frames a drag and 2000 over the 40 drags. y
            // falls by half as much, to 382 at x = 64, so the release at (60, 380) lies on the
            // same line.
            for (int x = 260; x > 60; x -= 4, ++panFrames) {
                tool.At(x, 480 - (260 - x) / 2, true);
            }
            tool.At(60, 380, false);
        }
        const double panFrameMs =
            std::chrono::duration<double, std::milli>(Clock::now() - panStart).count() / panFrames;

        const Clock::time_point okPressed = Clock::now();
        tool.Click(405, 507);
        const double commitMs = std::chrono::duration<double, std::milli>(Clock::now() - okPressed).count();
        // VmHWM is read after the commit, so the peak covers loading, panning and OK together. The
        // status file counts in kB: a difference of 204800 becomes 200 MB.
        const double peakOverIdleMb = static_cast<double>(StatusKilobytes("VmHWM:") - idleKilobytes) / 1024.0;

        std::printf(
            "24 MP JPEG: %.0f ms to the first preview frame (target 1000), peak %.0f MB over the idle "
            "tool (target 250); %.2f ms a panning frame, %.0f ms for OK; window at (%d, %d)\n",
            firstPreviewMs, peakOverIdleMb, panFrameMs, commitMs, editors::customImage.offsetX,
            editors::customImage.offsetY);
        state.counters["first_preview_ms"] = firstPreviewMs;
        state.counters["peak_over_idle_MB"] = peakOverIdleMb;
        state.counters["pan_frame_ms"] = panFrameMs;
        state.counters["commit_ms"] = commitMs;
    }
}
// Each iteration overwrites the counters, so they show the second one; the printed line appears
// for both.
BENCHMARK(CustomImage24Megapixels)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
