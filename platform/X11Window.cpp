// Kept apart because the X11 headers define names (Window, None, Status) that clash with ordinary code.
#include "platform/X11Window.h"

#include <SDL_syswm.h>

namespace platform {

std::uint64_t X11WindowId(SDL_Window* window) {
    SDL_SysWMinfo information;
    SDL_VERSION(&information.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &information) ||
        information.subsystem != SDL_SYSWM_X11) {
        return 0;
    }
    return information.info.x11.window;
}

} // namespace platform
