// A blocking call run on a helper thread while the user-interface thread keeps the window drawn: the file
// dialogs, which other programs show and which would otherwise freeze the window behind them.
#pragma once

#include <functional>

#include "engine/Hge.h"

namespace platform {

// Runs call on a helper thread and returns when it has; meanwhile the engine's modal frames keep the window
// drawn over the given backdrop and take no input. The call must touch no engine or SDL state. Without an
// engine to draw with, it runs on this thread.
void RunWhileWindowDrawn(const std::function<void()>& call, hgeBackdrop backdrop);

} // namespace platform
