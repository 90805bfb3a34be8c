// Side by side in one run: the firmware body's share of the link limit with the tool's frame loop running;
// the longest gap between two frames while the tool attaches, writes and upgrades a controller on the
// simulator's timing model; and (on a display) the first frame after exec with and without a controller
// plugged in and the idle CPU of the main screen, against the bare SDL program of bench/bare. Prints
// figures; asserts nothing.
#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Application.h"
#include "app/StateMachine.h"
#include "controller/Attachment.h"
#include "controller/ConfigImage.h"
#include "core/ByteOrder.h"
#include "core/Clock.h"
#include "core/StateReset.h"
#include "device/Commands.h"
#include "device/ControllerLink.h"
#include "editors/EditorPanel.h"
#include "platform/ScriptedDesktop.h"
#include "sim/SimulatedController.h"
#include "sim/SimulatedHidPort.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t kFirmwareBodyLength = 65520;
constexpr double kIdleSeconds = 10.0;
constexpr int kStartRuns = 5;
const auto kFrameInterval = std::chrono::microseconds(16667);

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

double Milliseconds(Clock::duration duration) {
    return 1000 * Seconds(duration);
}

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void PostNotice(std::uintptr_t notice, const std::string& path) {
    if (HGE* engine = app::Engine()) {
        engine->System_PostDeviceChange(notice, path);
    }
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
        nextFrame += kFrameInterval;
        std::this_thread::sleep_until(nextFrame);
    }
    worker.join();
    app::StopApplication();
    device::CloseLink(*link);
    device::SetHidPort(nullptr);
    core::ResetAllState();
    // One request out and one answer in per 1 ms frame: the limit is a frame per request and one more for
    // the last answer.
    const double limit = static_cast<double>(requests + 1) / 1000.0;
    std::printf(
        "firmware body: %zu requests in %.3f s, %.1f %% of the link limit (%.3f s), %d frames ran%s\n",
        requests, Seconds(took), 100.0 * limit / Seconds(took), limit, frames, written ? "" : " (FAILED)");
}

// What the tool is doing with the controller when a frame ends.
enum class Operation { None, Attachment, QuickWrite, FullUpdate, FirmwareUpgrade, Count };
constexpr const char* kOperationNames[] = {"idle", "attachment", "quick write", "full update",
                                           "firmware upgrade"};

Operation CurrentOperation() {
    const AppState state = shellState.currentState;
    if (AttachmentPending()) {
        return Operation::Attachment;
    }
    if (shellState.quickWriteRequested) {
        return Operation::QuickWrite;
    }
    // The full write of the defaults after an upgrade belongs to the upgrade.
    if (IsUpgradeState(state) || stateMachine.firmwareJustUpdated) {
        return Operation::FirmwareUpgrade;
    }
    if (state == STATE_FLASH_WRITE_START || state == STATE_FLASH_WRITE_WAIT) {
        return Operation::FullUpdate;
    }
    return Operation::None;
}

// The operations of one run, each begun in the frame after the one before it ended, and the longest gap
// between two frames while each ran: the time from one frame's start to the next one's, presented or not.
// Driven from the frame function's hook, so the same script runs on either backend.
class OperationScript {
public:
    struct Stage {
        const char* name;
        std::function<void()> begin;
        std::function<bool()> done;
        double seconds;
    };
    explicit OperationScript(std::vector<Stage> stages) : stages_(std::move(stages)) {}

    // Once a frame; false once the last stage is over, or one did not end in its time.
    bool OnFrame() {
        const auto now = Clock::now();
        const Operation operation = CurrentOperation();
        if (lastFrame_) {
            const double gap = Milliseconds(now - *lastFrame_);
            for (const Operation during : {lastOperation_, operation}) {
                const auto index = static_cast<std::size_t>(during);
                if (gap > longest_[index]) {
                    longest_[index] = gap;
                    longestState_[index] = lastState_;
                }
            }
        }
        ++frames_[static_cast<int>(operation)];
        lastFrame_ = now;
        lastOperation_ = operation;
        lastState_ = shellState.currentState;
        if (next_ == stages_.size()) {
            return false;
        }
        const Stage& stage = stages_[next_];
        if (!begun_) {
            stage.begin();
            begun_ = true;
            stageStart_ = now;
        } else if (stage.done()) {
            ++next_;
            begun_ = false;
        } else if (Seconds(now - stageStart_) > stage.seconds) {
            failed_ = stage.name;
            next_ = stages_.size();
        }
        return true;
    }

    void Report(const char* backend) const {
        std::printf("frame gaps on the timing model, %s (target <= 100 ms)%s%s:\n", backend,
                    failed_ ? ", STOPPED AT " : "", failed_ ? failed_ : "");
        for (int operation = 1; operation < static_cast<int>(Operation::Count); ++operation) {
            const char* remark = frames_[operation] == 0       ? " (NOT SEEN)"
                                 : longest_[operation] > 100.0 ? " (ABOVE 100 ms)"
                                                               : "";
            std::printf("  %-17s longest frame gap %6.1f ms (after a frame in state %2d) over %5d frames%s\n",
                        kOperationNames[operation], longest_[operation], longestState_[operation],
                        frames_[operation], remark);
        }
    }

private:
    std::vector<Stage> stages_;
    std::size_t next_ = 0;
    bool begun_ = false;
    Clock::time_point stageStart_;
    const char* failed_ = nullptr;
    std::optional<Clock::time_point> lastFrame_;
    Operation lastOperation_ = Operation::None;
    AppState lastState_ = STATE_WAITING;
    std::array<AppState, static_cast<std::size_t>(Operation::Count)> longestState_{};
    std::array<double, static_cast<std::size_t>(Operation::Count)> longest_{};
    std::array<int, static_cast<std::size_t>(Operation::Count)> frames_{};
};

OperationScript* runningScript = nullptr;

void RunScriptStage(HGE*, int) {
    if (runningScript != nullptr && !runningScript->OnFrame()) {
        shellState.fatalErrorExit = true; // ends the frame loop
    }
}

bool WorkingAndIdle() {
    return shellState.currentState == STATE_WORKING && !controllerBusy() && !workerReport.writerBusy &&
           !stateMachine.firmwareJustUpdated;
}

bool Waiting() {
    return shellState.currentState == STATE_WAITING;
}

// The demo's controller from power-on: the firmware before the carried one, its factory configuration, the
// timing model, back by itself after a reset. The tool attaches it at start, upgrades it, writes its
// defaults, then a quick write, a full update, an attachment after it was unplugged and plugged again, and
// an upgrade that starts with clearing the signature. On the window backend the engine's own loop paces
// the frames; headless, this thread steps them at 60 frames a second.
void OperationFrameGaps(hgeBackend backend) {
    core::ResetAllState();
    core::SetInstantPauses(false);
    sim::ControllerSetup setup;
    setup.comeback = sim::Comeback::AfterDelay;
    setup.firmwareVersion = 0x0232;
    setup.oldFirmwareVersion = 0x0232;
    setup.upgradedFirmwareVersion = bundledFirmwareVersion;
    setup.timingModel = true;
    auto controller = std::make_shared<sim::SimulatedController>(setup);
    ConfigImage factory = defaultConfig;
    core::WriteLe16(factory.data(), kFirmwareVersionOffset, 0x0232);
    SealConfig(factory);
    controller->LoadFlash(kConfigFlashOffset, factory.data(), factory.size());
    controller->SetDeviceListener(
        [](const std::string& path) { PostNotice(DBT_DEVICEARRIVAL, path); },
        [](const std::string& path) { PostNotice(DBT_DEVICEREMOVECOMPLETE, path); });
    sim::SimulatedHidPort port(controller);
    platform::ScriptedDesktop desktop;
    desktop.QueueAnswer(true); // the firmware upgrade question

    // Edits as the editors make them, written as the write button writes them.
    const auto write = [](bool slotChanged) {
        if (slotChanged) {
            MarkSlotChanged(0);
        }
        configState.updatesPending = true;
        startControllerWrite();
    };
    OperationScript script({
        {"the upgrade", [] {}, WorkingAndIdle, 60},
        {"the quick write", [&] { write(false); }, WorkingAndIdle, 10},
        {"the full update", [&] { write(true); }, WorkingAndIdle, 20},
        {"the removal", [&] { controller->Unplug(); }, Waiting, 5},
        {"the attachment", [&] { controller->Plug(); }, WorkingAndIdle, 10},
        // Older firmware again over the signed image the upgrade left: this upgrade begins by clearing the
        // signature and resetting the controller.
        {"the second removal", [&] { controller->Unplug(); }, Waiting, 5},
        {"the upgrade over a signed image",
         [&] {
             controller->SetFirmwareVersion(0x0232);
             desktop.QueueAnswer(true);
             controller->Plug();
         },
         WorkingAndIdle, 60},
    });
    runningScript = &script;
    hgeSelectBackend(backend);
    app::ApplicationOptions options;
    options.hidPort = &port;
    options.desktop = &desktop;
    options.frameHook = RunScriptStage;
    const bool started = app::StartApplication(options);
    if (started && backend == hgeBackend::Window) {
        app::Engine()->System_Start();
    } else if (started) {
        auto deadline = Clock::now();
        while (!hgeGetHeadless()->StepFrame()) {
            deadline += kFrameInterval;
            std::this_thread::sleep_until(deadline);
        }
    }
    if (started) {
        app::StopApplication();
    }
    runningScript = nullptr;
    controller->SetDeviceListener({}, {});
    core::ResetAllState();
    core::SetInstantPauses(true);
    if (!started) {
        std::printf("frame gaps: the tool did not start\n");
        return;
    }
    script.Report(backend == hgeBackend::Window ? "the window's own loop" : "headless at 60 frames a second");
}

// A program started with its standard output on a pipe, killed when it goes.
class Child {
public:
    Child(const std::vector<std::string>& arguments, bool reportFirstPresent) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        std::vector<std::string> environment;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            environment.emplace_back(*variable);
        }
        if (reportFirstPresent) {
            environment.emplace_back("ORVIX_REPORT_FIRST_PRESENT=1");
        }
        std::vector<char*> argv;
        for (const auto& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& variable : environment) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        started_ = Clock::now();
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        output_ = pipeEnds[0];
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) {
            close(output_);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The next line that begins with prefix, and when it came; nullopt when none came in time.
    std::optional<std::pair<std::string, Clock::duration>> Line(const char* prefix, double seconds) {
        const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(seconds));
        for (;;) {
            const std::size_t end = buffered_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffered_.substr(0, end);
                buffered_.erase(0, end + 1);
                if (line.rfind(prefix, 0) == 0) {
                    return std::make_pair(line, lineTime_ - started_);
                }
                continue;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            pollfd waiting{output_, POLLIN, 0};
            if (pid_ <= 0 || left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) <= 0) {
                return std::nullopt;
            }
            char chunk[512];
            const ssize_t got = read(output_, chunk, sizeof chunk);
            if (got <= 0) {
                return std::nullopt;
            }
            lineTime_ = Clock::now();
            buffered_.append(chunk, static_cast<std::size_t>(got));
        }
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    Clock::time_point started_;
    Clock::time_point lineTime_;
    std::string buffered_;
};

// Milliseconds from exec to the program's first present, median of several starts; negative when it never
// presented.
double FirstPresentAfterExec(const std::vector<std::string>& arguments, bool reportFirstPresent) {
    std::vector<double> times;
    for (int run = 0; run < kStartRuns; ++run) {
        Child child(arguments, reportFirstPresent);
        const auto line = child.Line("first present", 10);
        if (!line) {
            return -1;
        }
        times.push_back(Milliseconds(line->second));
    }
    return Median(times);
}

// The bare program's CPU share over the idle window, as it measured it.
double BareIdleCpuShare() {
    Child child({ORVIX_BARE_SDL_PROGRAM, std::to_string(kIdleSeconds)}, false);
    const auto line = child.Line("idle cpu", kIdleSeconds + 10);
    return line ? std::atof(line->first.c_str() + std::strlen("idle cpu")) / kIdleSeconds : -1;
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

// The tool's own window on the main screen with a controller present, standing still once its fade ended.
double ToolIdleCpuShare() {
    core::ResetAllState();
    core::SetInstantPauses(true);
    sim::SimulatedHidPort port;
    platform::ScriptedDesktop desktop;
    hgeSelectBackend(hgeBackend::Window);
    app::ApplicationOptions options;
    options.hidPort = &port;
    options.desktop = &desktop;
    options.frameHook = MeasureIdleMainScreen;
    if (!app::StartApplication(options)) {
        return -1;
    }
    port.AddController(std::make_shared<sim::SimulatedController>());
    controllerNoticed(nullptr);
    app::Engine()->System_Start();
    const double share =
        (ProcessCpuSeconds() - IdleWindow::cpuAtStart) / Seconds(Clock::now() - IdleWindow::start);
    app::StopApplication();
    core::ResetAllState();
    return share;
}

void WindowFigures() {
    if (std::getenv("DISPLAY") == nullptr) {
        std::printf("first frame and idle CPU: no display (run under Xvfb)\n");
        return;
    }
    const double bare = FirstPresentAfterExec({ORVIX_BARE_SDL_PROGRAM, "0"}, false);
    const double unplugged = FirstPresentAfterExec({ORVIX_DEMO_PROGRAM}, true);
    const double plugged = FirstPresentAfterExec({ORVIX_DEMO_PROGRAM, "--plugged"}, true);
    std::printf("first frame after exec, median of %d (target <= 1.20 x bare):\n", kStartRuns);
    std::printf("  bare SDL program      %7.1f ms\n", bare);
    std::printf("  demo, no controller   %7.1f ms  %.2f x bare\n", unplugged, unplugged / bare);
    std::printf("  demo, plugged in      %7.1f ms  %.2f x bare\n", plugged, plugged / bare);

    const double bareIdle = BareIdleCpuShare();
    const double toolIdle = ToolIdleCpuShare();
    std::printf(
        "idle CPU over %.0f s, share of one core (target <= 5 %%): tool's main screen %.1f %%, bare SDL "
        "program %.1f %%\n",
        kIdleSeconds, 100 * toolIdle, 100 * bareIdle);
}

} // namespace

int main() {
    core::SetInstantPauses(true);
    FirmwareBodyShare();
    OperationFrameGaps(hgeBackend::Headless);
    if (std::getenv("DISPLAY") != nullptr) {
        OperationFrameGaps(hgeBackend::Window);
    }
    WindowFigures();
    core::ResetClock();
    return 0;
}
