// The X11 id of the engine's window, so that a dialog program can put its dialog over it.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform {

// 0 when there is no window or it is not on X11 (headless, native Wayland).
std::uint64_t X11WindowId(SDL_Window* window);

} // namespace platform
