// SDL events folded into the one input record of a frame; the window backend's only reader of events.
#pragma once

#include <SDL.h>

#include "engine/Hge.h"
#include "engine/WindowScale.h"

namespace engine {

class InputCollector {
public:
    // The picture's size: positions are reported in its pixels.
    InputCollector(int windowWidth, int windowHeight);

    // Events carry window pixels; from now on they are mapped to the picture at this scale.
    void SetMapping(const ScaleMapping& mapping) { scale = mapping; }

    // Starts a frame: presses and wheel notches are counted anew, position and buttons carry over, and a
    // release held back from the last frame takes effect.
    void BeginFrame();
    void Handle(const SDL_Event& event);

    const hgeFrameInput& Input() const { return input; }
    bool HasFocus() const { return focused; }
    // The process was asked to end (SIGTERM, SIGINT): stays set from then on.
    bool QuitRequested() const { return quitRequested; }

private:
    // A button pressed during a frame reads as held for that frame even when it was released again before
    // the frame read its input (a touchpad tap, a very fast click); the release shows in the next frame.
    struct ButtonLatch {
        bool down = false; // the button's actual state
        bool pressedThisFrame = false;
    };

    void UpdateMouseOver();
    static void StartFrame(ButtonLatch& latch, bool& reported);
    static void Press(ButtonLatch& latch, bool& reported);
    static void Release(ButtonLatch& latch, bool& reported);

    int width;
    int height;
    ScaleMapping scale;
    bool pointerInWindow = false;
    bool focused = true;
    bool quitRequested = false;
    ButtonLatch left;
    ButtonLatch right;
    hgeFrameInput input;
};

} // namespace engine
