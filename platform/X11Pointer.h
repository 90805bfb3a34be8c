// The pointer's position on the screen asked of the X server itself.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/Desktop.h"

namespace platform {

// The X server's answer for the window's screen, or nothing when the window is not on X11. SDL's own global
// position is cached and goes stale while a button is held, which is exactly when the window is dragged.
std::optional<ScreenPoint> QueryX11Pointer(SDL_Window* window);

} // namespace platform
