// The installed presenter of the tool's own message boxes.
#include "platform/BoxPresenter.h"

#include "core/StateReset.h"

namespace platform {
namespace {

BoxPresenter* installedPresenter = nullptr;
const core::StateReset resetPresenter(core::ResetStage::State, [] { installedPresenter = nullptr; });

} // namespace

void SetBoxPresenter(BoxPresenter* presenter) {
    installedPresenter = presenter;
}

BoxPresenter* CurrentBoxPresenter() {
    return installedPresenter;
}

} // namespace platform
