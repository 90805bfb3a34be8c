// The quick write: the configuration image alone, on the user-interface thread.
#include "controller/ConfigWrite.h"

#include "controller/Attachment.h"
#include "controller/ConfigImage.h"
#include "core/Clock.h"
#include "device/Commands.h"

bool WriteConfigBlock(device::ControllerLink& link, const ConfigImage& sealedImage) {
    return device::EraseFlash(link, kConfigFlashOffset, device::kFlashPageSize) &&
           device::WriteFlash(link, kConfigFlashOffset, sealedImage.data(), kConfigSize,
                              device::Progress::Silent);
}

FlashArea ConfigBlockArea(const ConfigImage& sealedImage) {
    FlashArea area = WrittenArea(kConfigFlashOffset, sealedImage.data(), kConfigSize, device::kFlashPageSize);
    area.readInFull = true;
    return area;
}

bool QuickWrite() {
    const auto link = CurrentLink();
    bool written = false;
    if (link) {
        SealConfig(configState.controllerConfig);
        written = WriteConfigBlock(*link, configState.controllerConfig) &&
                  VerifyFlash(*link, {ConfigBlockArea(configState.controllerConfig)}).Matches();
    }
    if (written) {
        int ignoredVersion = 0;
        device::GetFirmwareVersion(*link, ignoredVersion);
        core::PauseFor(kDataTakeInPauseMilliseconds);
    }
    configState.featureDataChanged = false;
    for (auto& changed : configState.slotDataChanged) {
        changed = false;
    }
    return written;
}
