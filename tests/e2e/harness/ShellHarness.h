// Runs the whole tool on the headless engine with a simulated controller and scripted desktop services,
// frame by frame, for the shell's tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Hge.h"
#include "online/HttpClient.h"
#include "platform/ScriptedDesktop.h"
#include "sim/SimulatedController.h"
#include "sim/SimulatedHidPort.h"

namespace harness {

struct ShellSetup {
    bool pluggedAtStart = true;
    // The controller's flash holds the sealed default configuration, as a new controller's does.
    bool factoryConfiguration = true;
    sim::ControllerSetup controller;
    // How the tool registers for device notices; none: the harness posts the simulator's notices itself.
    bool (*registerDeviceNotices)(HGE* engine) = nullptr;
    // Fetches the settings document at start-up; none: nothing is fetched.
    online::HttpClient* settingsClient = nullptr;
    // The boxes are the tool's own, drawn in its window and answered through OnModalFrame; they are
    // recorded by the scripted desktop all the same. OnModalFrame can be given only once the tool has
    // started, so a run with boxes at start-up plugs its controller afterwards.
    bool ownBoxes = false;
};

enum class KeyModifiers { None, Ctrl, CtrlShift };

class Shell {
public:
    explicit Shell(ShellSetup setup = {});
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    bool started() const { return started_; }
    // One frame with the current input; true when the frame function asked to end.
    bool Frame();
    // n frames; stops early and returns true when the program ended.
    bool Frames(int n);
    // Frames until done() holds (workers run on their own threads); false when it never did.
    bool FramesUntil(const std::function<bool()>& done, int maxFrames = 200000);

    void PointerAt(int x, int y);
    void PointerOutside();
    void Buttons(bool left, bool right);
    // The key of the next frame, with the modifiers held.
    void Key(int key, KeyModifiers modifiers = KeyModifiers::None);
    void Wheel(int notches);
    // Press at (x, y) for one frame and release there for one frame.
    void Click(int x, int y);
    void RightPress(int x, int y);
    // Left press on (fromX, fromY), move to (toX, toY) while held, release.
    void Drag(int fromX, int fromY, int toX, int toY);

    // While a box (or another modal) is up, step(frame) runs before each of its frames, frame 0 first: it
    // sets the input of that frame (PointerAt, Buttons, Key) and may look at the screen.
    void OnModalFrame(std::function<void(int frame)> step);

    void Plug();
    void Unplug();
    // After the controller reset itself: it comes back from the reset.
    void CompleteReset();

    std::uint32_t Pixel(int x, int y);
    // Saves the last frame under the tests' output folder for a person to look at.
    void SavePicture(const std::string& name);

    sim::SimulatedController& controller() { return *controller_; }
    sim::SimulatedHidPort& port() { return *port_; }
    // Boxes, dialogs, cursor and window for the run, scripted and recorded.
    platform::ScriptedDesktop desktop;

private:
    std::shared_ptr<sim::SimulatedController> controller_;
    std::unique_ptr<sim::SimulatedHidPort> port_;
    hgeFrameInput input_;
    bool started_ = false;
    bool ended_ = false;
};

// The sealed default image, as the controller's flash holds it after a write.
std::vector<std::uint8_t> SealedDefaultImage();

} // namespace harness
