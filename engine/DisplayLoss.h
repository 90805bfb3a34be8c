// Ending the tool when its display goes away (the X server stops, the session ends).
#pragma once

#include <SDL.h>

namespace engine {

// Once the connection to the window's display is lost nothing can be drawn or torn down through it: the
// default handling would run the exit-time destructors, whose window calls then wait forever on the dead
// connection. This logs the loss and ends the process at once instead. Does nothing off X11.
void EndProcessOnDisplayLoss(SDL_Window* window);

} // namespace engine
