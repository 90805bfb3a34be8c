// The font pointers the screens share.
#include "editors/ScreenFonts.h"

namespace editors {

hgeFont* smallFont = nullptr;
hgeFont* largeFont = nullptr;

} // namespace editors
