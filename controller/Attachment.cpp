// Attaching to the controller when it arrives and letting it go when it leaves.
#include "controller/Attachment.h"

#include <cstring>

#include "controller/ConfigImage.h"
#include "controller/FirmwareImage.h"
#include "controller/WorkerThread.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/SharedState.h"
#include "core/StateReset.h"
#include "device/Commands.h"

ControllerStatus controllerStatus;

namespace {

// The pause between reading the controller's version and reading its configuration.
constexpr int kSettlePauseMilliseconds = 250;

struct Links {
    std::shared_ptr<device::ControllerLink> currentLink;
    // The link the last worker was given; it may be the current one, or one let go of since.
    std::weak_ptr<device::ControllerLink> workerLink;
};
Links links;

// While a worker runs on the current link, this thread sends nothing to it.
bool LinkIsOurs() {
    return links.currentLink && !(WorkerRunning() && links.workerLink.lock() == links.currentLink);
}

// Lets go of the current link. A worker that still holds it sees every further transfer fail, and the
// device closes when the worker lets go of its own reference.
void ReleaseLink() {
    if (!links.currentLink) {
        return;
    }
    links.currentLink->gone = true;
    if (LinkIsOurs()) {
        device::CloseLink(*links.currentLink);
    }
    links.currentLink.reset();
}

void QuietenLink(device::ControllerLink& link) {
    device::DisableInputReports(link);
    device::FlushInput(link);
}

bool HoldsFirmwareSignature(device::ControllerLink& link) {
    std::uint8_t header[kFirmwareHeaderSize] = {};
    return device::ReadFlash(link, kFirmwareFlashOffset, header, sizeof header) &&
           std::memcmp(header, kFirmwareSignature, kFirmwareSignatureLength) == 0;
}

} // namespace

std::shared_ptr<device::ControllerLink> CurrentLink() {
    return links.currentLink;
}

std::shared_ptr<device::ControllerLink> LinkForWorker() {
    links.workerLink = links.currentLink;
    return links.currentLink;
}

AttachResult AttachController(const char* devicePath, bool upgradeUnderWay) {
    ReleaseLink();
    AttachResult result;
    auto link = device::CreateLink();
    const bool opened = devicePath != nullptr ? device::OpenControllerPath(*link, devicePath, &result.refusal)
                                              : device::OpenController(*link, &result.refusal);
    if (!opened) {
        device::CloseLink(*link);
        return result;
    }
    links.currentLink = link;

    if (!device::WriteRadioState(*link)) {
        core::LogLine("WriteRadioState - FAIL");
        DetachController();
        result.status = AttachStatus::RadioStateRefused;
        return result;
    }
    int version = 0;
    if (!device::GetFirmwareVersion(*link, version)) {
        core::LogLine("ERROR Reading firmware version");
        DetachController();
        result.status = AttachStatus::VersionUnreadable;
        return result;
    }
    core::PauseFor(kSettlePauseMilliseconds);
    core::LogLine("Device Version = 0x%04x", static_cast<unsigned>(version));

    if (!upgradeUnderWay) {
        const ConfigRead read = ReadControllerConfig(*link, version);
        if (read == ConfigRead::Failed) {
            QuietenLink(*link);
            result.status = AttachStatus::ConfigUnreadable;
            return result;
        }
        result.configReset = read == ConfigRead::ResetToDefaults;
    }
    controllerStatus.controllerFirmwareVersion = version;
    controllerStatus.controllerPresent = true;
    if (upgradeUnderWay) {
        core::LogLine("Data mismatch - check version number");
    }

    result.status = AttachStatus::InputReportsOff;
    if (!device::EnableInputReports(*link)) {
        core::LogLine("Unable to enable Input Reports");
    } else {
        result.status = AttachStatus::Attached;
        QuietenLink(*link);
        controllerStatus.signaturePresent = false;
        if (HoldsFirmwareSignature(*link)) {
            core::LogLine("Device already upgraded");
            controllerStatus.signaturePresent = true;
        }
        if (controllerStatus.autoUpgradeOnAttach) {
            core::LogLine("Auto update activated");
            controllerStatus.autoUpgradeOnAttach = false;
            result.startUpgrade = true;
        } else if (version < bundledFirmwareVersion) {
            core::LogLine("Firmware %d < %d - update required", version, bundledFirmwareVersion);
            controllerStatus.firmwareOutOfDate = true;
        }
    }
    // The worker starts only once this thread is done with the link, so the two never share it.
    QuietenLink(*link);
    return result;
}

void DetachController() {
    if (LinkIsOurs()) {
        QuietenLink(*links.currentLink);
    }
    ReleaseLink();
    controllerStatus.controllerPresent = false;
    controllerStatus.controllerFirmwareVersion = 0;
}

void ShutdownControllerLink() {
    if (LinkIsOurs()) {
        QuietenLink(*links.currentLink);
        device::ResetController(*links.currentLink, device::ResetWait::None);
    }
    ReleaseLink();
}

namespace {
const core::StateReset resetAttachment(core::ResetStage::State, [] {
    ReleaseLink();
    links = Links{};
    controllerStatus.controllerPresent = false;
    controllerStatus.controllerFirmwareVersion = 0;
    controllerStatus.signaturePresent = false;
    controllerStatus.autoUpgradeOnAttach = false;
    controllerStatus.firmwareOutOfDate = false;
});
} // namespace
