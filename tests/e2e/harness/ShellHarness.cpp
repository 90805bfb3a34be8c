// The shell test harness: scripted desktop, simulated controller and the headless engine driven per frame.
#include "ShellHarness.h"

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/Application.h"
#include "app/StateMachine.h"
#include "controller/Attachment.h"
#include "controller/ConfigImage.h"
#include "controller/WorkerThread.h"
#include "core/UiThread.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/StateReset.h"

namespace harness {

// Seals a copy, so the shared defaultConfig keeps its own bytes and a later caller starts from the
// same unsealed image.
std::vector<std::uint8_t> SealedDefaultImage() {
    ConfigImage image = defaultConfig;
    SealConfig(image);
    return {image.begin(), image.end()};
}

namespace {

// Looks the engine up when the notice comes, not when the listener is set. A notice that arrives
// while there is no engine is dropped.
void postNotice(std::uintptr_t notice, const std::string& path) {
    if (HGE* engine = app::Engine()) {
        engine->System_PostDeviceChange(notice, path);
    }
}

// An operation the frame started on the controller ends before the next frame, so a test sees its outcome
// acted on in the frame after the one that started it, however fast the worker runs.
void waitForControllerOperation() {
    // Both conditions are needed: a busy flag with no thread left to clear it must not keep the
    // loop going. Tasks queued for the UI thread are run here because no frame runs meanwhile, so
    // an operation that depends on one can still finish.
    while (controllerBusy() && (WorkerRunning() || AttachmentRunning())) {
        core::PumpUiThreadTasks();
        std::this_thread::yield();
    }
}

} // namespace

// The order matters. The flash is filled and the controller unplugged before the listener is set,
// so neither step posts a notice. The headless backend is selected before StartApplication, which
// then runs on it.
Shell::Shell(ShellSetup setup) {
    // A test may start one shell after another: each starts from the state at load.
    core::ResetAllState();
    core::StartLogCapture();
    core::SetInstantPauses(true);
    controller_ = std::make_shared<sim::SimulatedController>(setup.controller);
    if (setup.factoryConfiguration) {
        const std::vector<std::uint8_t> image = SealedDefaultImage();
        controller_->LoadFlash(kConfigFlashOffset, image.data(), image.size());
    }
    if (!setup.pluggedAtStart) {
        controller_->Unplug();
    }
    controller_->SetDeviceListener(
        [](const std::string& path) { postNotice(DBT_DEVICEARRIVAL, path); },
        [](const std::string& path) { postNotice(DBT_DEVICEREMOVECOMPLETE, path); });
    port_ = std::make_unique<sim::SimulatedHidPort>(controller_);
    hgeSelectBackend(hgeBackend::Headless);
    desktop.ShowOwnBoxes(setup.ownBoxes);
    app::ApplicationOptions options;
    options.hidPort = port_.get();
    options.desktop = &desktop;
    options.registerDeviceNotices = setup.registerDeviceNotices;
    options.settingsClient = setup.settingsClient;
    started_ = app::StartApplication(options);
    // An operation begun during start-up ends here, just as one begun in a frame does, so the
    // first Frame() already sees its outcome.
    waitForControllerOperation();
}

// The application stops first, while desktop, port_ and controller_, which it was given by
// pointer, still exist: members are destroyed only after this body. A shell that failed to start
// skips the stop but still restores the window backend and the state for the next test.
Shell::~Shell() {
    if (started_) {
        app::StopApplication();
    }
    controller_->SetDeviceListener({}, {});
    hgeSelectBackend(hgeBackend::Window);
    core::ResetAllState();
}

// Once the program has ended no further frame is stepped, and each later call returns true at
// once.
bool Shell::Frame() {
    if (ended_) {
        return true;
    }
    hgeGetHeadless()->SetFrameInput(input_);
    // A key, its modifiers and the wheel last for one frame, while the pointer and the buttons
    // stay as set. A test therefore has to release a button itself.
    input_.key = 0;
    input_.ctrl = input_.shift = false;
    input_.wheel = 0;
    ended_ = hgeGetHeadless()->StepFrame();
    waitForControllerOperation();
    return ended_;
}

bool Shell::Frames(int n) {
    for (int frame = 0; frame < n; ++frame) {
        if (Frame()) {
            return true;
        }
    }
    return false;
}

// The condition is checked before each frame, so one that already holds costs no frame. It is
// asked once more when the program ends or the frames run out, since the last frame may have
// fulfilled it.
bool Shell::FramesUntil(const std::function<bool()>& done, int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (done()) {
            return true;
        }
        if (Frame()) {
            return done();
        }
        // Gives a worker thread the processor; no time is waited for.
        std::this_thread::yield();
    }
    return done();
}

void Shell::PointerAt(int x, int y) {
    input_.mouseOver = true;
    input_.mouseX = static_cast<float>(x);
    input_.mouseY = static_cast<float>(y);
}

// The last coordinates stay in the input; only the flag changes.
void Shell::PointerOutside() {
    input_.mouseOver = false;
}

void Shell::Buttons(bool left, bool right) {
    input_.leftButton = left;
    input_.rightButton = right;
}

// Holds a single key: a second call before the next frame replaces the first.
void Shell::Key(int key, KeyModifiers modifiers) {
    input_.key = key;
    input_.ctrl = modifiers == KeyModifiers::Ctrl || modifiers == KeyModifiers::CtrlShift;
    input_.shift = modifiers == KeyModifiers::CtrlShift;
}
void Shell::Wheel(int notches) {
    input_.wheel = notches;
}

void Shell::Click(int x, int y) {
    PointerAt(x, y);
    Buttons(true, false);
    Frame();
    Buttons(false, false);
    Frame();
}

void Shell::RightPress(int x, int y) {
    PointerAt(x, y);
    Buttons(false, true);
    Frame();
    Buttons(false, false);
    Frame();
}

// Takes three frames: press at the start, move with the button held, release at the end point. The
// pointer stays there afterwards.
void Shell::Drag(int fromX, int fromY, int toX, int toY) {
    PointerAt(fromX, fromY);
    Buttons(true, false);
    Frame();
    PointerAt(toX, toY);
    Frame();
    Buttons(false, false);
    Frame();
}

void Shell::OnModalFrame(std::function<void(int frame)> step) {
    // The driver is called from inside the engine's modal loop, where Frame() has not yet
    // returned, so it has to hand over the input itself. It keeps a pointer to this shell.
    hgeGetHeadless()->SetModalDriver([this, step = std::move(step)](int frame) {
        step(frame);
        hgeGetHeadless()->SetFrameInput(input_);
        input_.key = 0;
        input_.wheel = 0;
    });
}

void Shell::Plug() {
    controller_->Plug();
}
void Shell::Unplug() {
    controller_->Unplug();
}
void Shell::CompleteReset() {
    controller_->CompleteReset();
}

std::uint32_t Shell::Pixel(int x, int y) {
    return hgeGetHeadless()->ReadPixel(x, y);
}

void Shell::SavePicture(const std::string& name) {
    // Without the environment variable the pictures go to test-output under the current directory.
    const char* folder = std::getenv("ORVIX_TEST_OUTPUT");
    const std::filesystem::path directory = folder ? folder : "test-output";
    std::filesystem::create_directories(directory);
    hgeGetHeadless()->SavePng((directory / (name + ".png")).string());
}

} // namespace harness
