// SDL events folded into the one input record of a frame; the window backend's only reader of events.
#pragma once

#include <SDL.h>

#include "engine/Hge.h"

namespace engine {

class InputCollector {
public:
    InputCollector(int windowWidth, int windowHeight);

    // Starts a frame: presses and wheel notches are counted anew, position and buttons carry over.
    void BeginFrame();
    void Handle(const SDL_Event& event);

    const hgeFrameInput& Input() const { return input; }
    bool HasFocus() const { return focused; }

private:
    void UpdateMouseOver();

    int width;
    int height;
    bool pointerInWindow = false;
    bool focused = true;
    hgeFrameInput input;
};

} // namespace engine
