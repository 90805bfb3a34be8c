// Kept apart because the X11 headers define names (Window, None, Status) that clash with ordinary code.
#include "engine/DisplayLoss.h"

#include <SDL_syswm.h>

#include <cstdlib>

#include "core/Log.h"

namespace engine {
namespace {

int OnDisplayLost(Display*) {
    core::LogLine("Display connection lost");
    std::_Exit(EXIT_FAILURE);
}

} // namespace

void EndProcessOnDisplayLoss(SDL_Window* window) {
    SDL_SysWMinfo information;
    SDL_VERSION(&information.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &information) &&
        information.subsystem == SDL_SYSWM_X11) {
        XSetIOErrorHandler(OnDisplayLost);
    }
}

} // namespace engine
