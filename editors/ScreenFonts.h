// The two bitmap fonts every screen draws its text with, built at start-up and held for the whole run.
#pragma once

#include "engine/HgeFont.h"

namespace editors {

// nullptr until start-up has built them; the shell owns them.
extern hgeFont* smallFont;
extern hgeFont* largeFont;

} // namespace editors
