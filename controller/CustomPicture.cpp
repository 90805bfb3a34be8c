// Storage of the custom picture.
#include "controller/CustomPicture.h"

#include "core/StateReset.h"

PictureState pictureState;

namespace {
const core::StateReset resetPicture(core::ResetStage::State, [] { pictureState = PictureState{}; });
} // namespace
