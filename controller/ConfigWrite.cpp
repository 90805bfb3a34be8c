// The quick write: the configuration image alone, on the user-interface thread.
#include "controller/ConfigWrite.h"

#include "controller/Attachment.h"
#include "controller/ConfigImage.h"
#include "core/Clock.h"
#include "core/SharedState.h"
#include "device/Commands.h"

bool WriteConfigBlock(device::ControllerLink& link) {
    SealConfig(configState.controllerConfig);
    return device::EraseFlash(link, kConfigFlashOffset, device::kFlashPageSize) &&
           device::WriteFlash(link, kConfigFlashOffset, configState.controllerConfig.data(), kConfigSize,
                              device::Progress::Silent);
}

bool QuickWrite() {
    const auto link = CurrentLink();
    bool written = false;
    if (link && WriteConfigBlock(*link)) {
        int ignoredVersion = 0;
        device::GetFirmwareVersion(*link, ignoredVersion);
        core::PauseFor(500);
        written = true;
    }
    configState.featureDataChanged = false;
    for (auto& changed : configState.slotDataChanged) {
        changed = false;
    }
    return written;
}
