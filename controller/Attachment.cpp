// Attaching to the controller when it arrives and letting it go when it leaves.
#include "controller/Attachment.h"

#include <cstring>

#include "controller/ConfigImage.h"
#include "controller/FirmwareImage.h"
#include "controller/FirmwareUpgrade.h"
#include "controller/WorkerThread.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/SharedState.h"
#include "device/Commands.h"
#include "platform/Desktop.h"

namespace {

std::shared_ptr<device::ControllerLink> currentLink;
// The link the last worker was given; it may be the current one, or one let go of since.
std::weak_ptr<device::ControllerLink> workerLink;
void (*arrivedHook)() = nullptr;
void (*leftHook)() = nullptr;

// While a worker runs on the current link, this thread sends nothing to it.
bool LinkIsOurs() {
    return currentLink && !(WorkerRunning() && workerLink.lock() == currentLink);
}

// Lets go of the current link. A worker that still holds it sees every further transfer fail, and the
// device closes when the worker lets go of its own reference.
void ReleaseLink() {
    if (!currentLink) {
        return;
    }
    currentLink->gone = true;
    if (LinkIsOurs()) {
        device::CloseLink(*currentLink);
    }
    currentLink.reset();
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
    return currentLink;
}

std::shared_ptr<device::ControllerLink> LinkForWorker() {
    workerLink = currentLink;
    return currentLink;
}

void AttachController(const char* devicePath) {
    ReleaseLink();
    auto link = device::CreateLink();
    const bool opened =
        devicePath != nullptr ? device::OpenControllerPath(*link, devicePath) : device::OpenController(*link);
    if (!opened) {
        device::CloseLink(*link);
        return;
    }
    currentLink = link;

    if (!device::WriteRadioState(*link)) {
        core::LogLine("WriteRadioState - FAIL");
        platform::CurrentDesktop().ShowError("WriteRadioState : FAIL");
        DetachController();
        return;
    }
    int version = 0;
    if (!device::GetFirmwareVersion(*link, version)) {
        core::LogLine("ERROR Reading firmware version");
        DetachController();
        return;
    }
    core::PauseFor(250);
    core::LogLine("Device Version = 0x%04x", static_cast<unsigned>(version));

    const bool upgradeUnderWay = firmwareWorkerRunning;
    if (!upgradeUnderWay && !ReadControllerConfig(*link, version)) {
        QuietenLink(*link);
        return;
    }
    controllerFirmwareVersion = version;
    controllerPresent = true;
    if (upgradeUnderWay) {
        core::LogLine("Data mismatch - check version number");
    }

    bool startUpgrade = false;
    if (!device::EnableInputReports(*link)) {
        core::LogLine("Unable to enable Input Reports");
    } else {
        if (arrivedHook != nullptr) {
            arrivedHook();
        }
        QuietenLink(*link);
        signaturePresent = false;
        if (HoldsFirmwareSignature(*link)) {
            core::LogLine("Device already upgraded");
            signaturePresent = true;
        }
        if (autoUpgradeOnAttach) {
            core::LogLine("Auto update activated");
            autoUpgradeOnAttach = false;
            startUpgrade = true;
        } else if (version < bundledFirmwareVersion) {
            core::LogLine("Firmware %d < %d - update required", version, bundledFirmwareVersion);
            firmwareOutOfDate = true;
        }
    }
    QuietenLink(*link);
    // The worker starts only once this thread is done with the link, so the two never share it.
    if (startUpgrade) {
        StartFirmwareUpgrade();
    }
}

void DetachController() {
    if (LinkIsOurs()) {
        QuietenLink(*currentLink);
    }
    ReleaseLink();
    controllerPresent = false;
    controllerFirmwareVersion = 0;
    if (leftHook != nullptr) {
        leftHook();
    }
}

void ShutdownControllerLink() {
    if (LinkIsOurs()) {
        QuietenLink(*currentLink);
        device::ResetController(*currentLink, device::ResetWait::None);
    }
    ReleaseLink();
}

void SetAttachmentHooks(void (*controllerArrived)(), void (*controllerLeft)()) {
    arrivedHook = controllerArrived;
    leftHook = controllerLeft;
}

void ResetAttachmentState() {
    ReleaseLink();
    workerLink.reset();
    arrivedHook = nullptr;
    leftHook = nullptr;
}
