// Kept apart because the X11 headers define names (Window, None, Status) that clash with ordinary code.
#include "platform/X11Pointer.h"

#include <SDL_syswm.h>

namespace platform {

std::optional<ScreenPoint> QueryX11Pointer(SDL_Window* window) {
    SDL_SysWMinfo information;
    SDL_VERSION(&information.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &information) ||
        information.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    ::Window root = 0;
    ::Window child = 0;
    ScreenPoint screen;
    int windowX = 0;
    int windowY = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(information.info.x11.display, information.info.x11.window, &root, &child, &screen.x,
                       &screen.y, &windowX, &windowY, &buttons)) {
        return std::nullopt; // the pointer is on another screen
    }
    return screen;
}

} // namespace platform
