// The font pointers the screens share.
#include "editors/ScreenFonts.h"

#include "core/StateReset.h"

namespace editors {

hgeFont* smallFont = nullptr;
hgeFont* largeFont = nullptr;

} // namespace editors

namespace {
const core::StateReset resetFonts(core::ResetStage::State, [] {
    editors::smallFont = nullptr;
    editors::largeFont = nullptr;
});
} // namespace
