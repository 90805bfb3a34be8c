// Side by side in one run: the firmware body's share of the link limit with the tool's frame loop running,
// and (on a display) the first frame and the idle CPU of the main screen against a bare SDL program that
// draws a comparable scene at 60 frames a second. Prints figures; asserts nothing.
#include <SDL.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "app/Application.h"
#include "app/StateMachine.h"
#include "core/Clock.h"
#include "core/StateReset.h"
#include "device/Commands.h"
#include "device/ControllerLink.h"
#include "platform/ScriptedDesktop.h"
#include "sim/SimulatedController.h"
#include "sim/SimulatedHidPort.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t kFirmwareBodyLength = 65520;
constexpr double kIdleSeconds = 10.0;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The firmware body written over the timing model on a worker while the headless tool steps its frames
// on this thread, as the upgrade runs inside the tool.
void FirmwareBodyShare() {
    sim::ControllerSetup setup;
    setup.timingModel = true;
    auto controller = std::make_shared<sim::SimulatedController>(setup);
    sim::SimulatedHidPort timedPort(controller);
    device::SetHidPort(&timedPort);
    auto link = device::CreateLink();
    if (!device::OpenController(*link)) {
        std::printf("firmware body: the simulated controller did not open\n");
        return;
    }
    sim::SimulatedHidPort noController;
    platform::ScriptedDesktop desktop;
    hgeSelectBackend(hgeBackend::Headless);
    app::ApplicationOptions options;
    options.hidPort = &noController;
    options.desktop = &desktop;
    if (!app::StartApplication(options)) {
        std::printf("firmware body: the headless tool did not start\n");
        return;
    }
    const std::vector<std::uint8_t> body(kFirmwareBodyLength, 0x5A);
    const std::size_t requests = (body.size() + 15) / 16;
    bool written = false;
    Clock::duration took{};
    std::thread worker([&] {
        const auto start = Clock::now();
        written =
            device::WriteFlash(*link, 0x20010, body.data(), kFirmwareBodyLength, device::Progress::Report);
        took = Clock::now() - start;
    });
    hgeHeadless* headless = hgeGetHeadless();
    int frames = 0;
    auto nextFrame = Clock::now();
    while (!written && took == Clock::duration{}) {
        headless->StepFrame();
        ++frames;
        nextFrame += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(nextFrame);
    }
    worker.join();
    app::StopApplication();
    device::CloseLink(*link);
    device::SetHidPort(nullptr);
    // One request out and one answer in per 1 ms frame: the limit is a frame per request and one more for
    // the last answer.
    const double limit = static_cast<double>(requests + 1) / 1000.0;
    std::printf(
        "firmware body: %zu requests in %.3f s, %.1f %% of the link limit (%.3f s), %d frames ran%s\n",
        requests, Seconds(took), 100.0 * limit / Seconds(took), limit, frames, written ? "" : " (FAILED)");
}

// A bare SDL program: a window, an accelerated renderer, an opaque 1024 x 600 picture and a few sprites
// drawn and presented every frame.
struct BareFigures {
    double firstFrameSeconds = 0;
    double idleCpuShare = 0;
};
BareFigures BareSdlProgram() {
    BareFigures figures;
    const auto start = Clock::now();
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 600,
                                          SDL_WINDOW_BORDERLESS);
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    std::vector<std::uint32_t> pixels(1024 * 600);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    }
    SDL_Texture* picture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1024, 600);
    SDL_UpdateTexture(picture, nullptr, pixels.data(), 1024 * 4);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    const auto drawFrame = [&] {
        SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        for (int i = 0; i < 40; ++i) {
            SDL_Rect source{i * 20, 0, 54, 54};
            SDL_Rect target{(i % 10) * 64 + 300, (i / 10) * 66 + 300, 54, 54};
            SDL_RenderCopy(renderer, picture, &source, &target);
        }
        SDL_RenderPresent(renderer);
    };
    drawFrame();
    figures.firstFrameSeconds = Seconds(Clock::now() - start);
    const double cpuBefore = ProcessCpuSeconds();
    const auto idleStart = Clock::now();
    auto deadline = idleStart;
    while (Seconds(Clock::now() - idleStart) < kIdleSeconds) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        drawFrame();
        deadline += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(deadline);
    }
    figures.idleCpuShare = (ProcessCpuSeconds() - cpuBefore) / Seconds(Clock::now() - idleStart);
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return figures;
}

// The idle window opens on the first frame of the main screen and ends the frame loop when it is over.
struct IdleWindow {
    static inline bool open = false;
    static inline Clock::time_point start;
    static inline Clock::time_point until;
    static inline double cpuAtStart = 0;
};
void MeasureIdleMainScreen(HGE*, int) {
    if (!IdleWindow::open) {
        if (shellState.currentState == STATE_WORKING) {
            IdleWindow::open = true;
            IdleWindow::cpuAtStart = ProcessCpuSeconds();
            IdleWindow::start = Clock::now();
            IdleWindow::until = IdleWindow::start + std::chrono::duration_cast<Clock::duration>(
                                                        std::chrono::duration<double>(kIdleSeconds));
        }
    } else if (Clock::now() >= IdleWindow::until) {
        shellState.fatalErrorExit = true;
    }
}

void WindowFigures() {
    if (std::getenv("DISPLAY") == nullptr) {
        std::printf("first frame and idle CPU: no display (run under Xvfb)\n");
        return;
    }
    const BareFigures bare = BareSdlProgram();

    core::ResetAllState();
    core::SetInstantPauses(true);
    sim::SimulatedHidPort port;
    platform::ScriptedDesktop desktop;
    hgeSelectBackend(hgeBackend::Window);
    app::ApplicationOptions options;
    options.hidPort = &port;
    options.desktop = &desktop;
    options.frameHook = MeasureIdleMainScreen;
    const auto start = Clock::now();
    if (!app::StartApplication(options)) {
        std::printf("first frame and idle CPU: the window did not open\n");
        return;
    }
    const double firstFrame = Seconds(Clock::now() - start); // start-up ends with the waiting screen shown
    // The main screen with a controller present, standing still once its fade has ended.
    port.AddController(std::make_shared<sim::SimulatedController>());
    controllerNoticed(nullptr);
    app::Engine()->System_Start();
    const double idleShare =
        (ProcessCpuSeconds() - IdleWindow::cpuAtStart) / Seconds(Clock::now() - IdleWindow::start);
    app::StopApplication();
    core::ResetAllState();

    std::printf("first frame: tool %.1f ms, bare SDL %.1f ms, ratio %.2f (target <= 1.20)\n",
                1000 * firstFrame, 1000 * bare.firstFrameSeconds, firstFrame / bare.firstFrameSeconds);
    std::printf("idle CPU over %.0f s: tool %.1f %%, bare SDL %.1f %% of one core (target <= 5 %%)\n",
                kIdleSeconds, 100 * idleShare, 100 * bare.idleCpuShare);
}

} // namespace

int main() {
    core::SetInstantPauses(true);
    FirmwareBodyShare();
    WindowFigures();
    core::ResetClock();
    return 0;
}
