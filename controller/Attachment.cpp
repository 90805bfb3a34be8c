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
void (*arrivedHook)() = nullptr;
void (*leftHook)() = nullptr;

// Lets go of the current link without sending anything to it. A worker that still holds it sees every
// further transfer fail, and the device closes when the worker lets go of its own reference.
void ReleaseLink() {
    if (!currentLink) {
        return;
    }
    currentLink->gone = true;
    if (!WorkerRunning()) {
        device::CloseLink(*currentLink);
    }
    currentLink.reset();
}

// While a worker runs, the link may be its own: this thread then sends nothing to it.
bool LinkIsOurs() {
    return currentLink && !WorkerRunning();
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
    arrivedHook = nullptr;
    leftHook = nullptr;
}
