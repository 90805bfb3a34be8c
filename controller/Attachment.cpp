// Attaching to the controller when it arrives and letting it go when it leaves.
#include "controller/Attachment.h"

#include <cstring>
#include <optional>
#include <string>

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

namespace {

// What an attachment found on the worker; the shared state changes only when the result is taken.
struct AttachReading {
    AttachStatus status = AttachStatus::NotOpened;
    device::OpenRefusal refusal;
    // The link, kept open from ConfigUnreadable on.
    std::shared_ptr<device::ControllerLink> link;
    int version = 0;
    ConfigReading config; // read unless an upgrade is under way
    bool signaturePresent = false;
    bool startUpgrade = false;
    bool firmwareOutOfDate = false;
};

WorkerResult<AttachReading> pendingAttachment(WorkerQueue::Alongside);

// A link opened and given up again in the middle of an attachment.
void DropOpenedLink(device::ControllerLink& link) {
    QuietenLink(link);
    device::CloseLink(link);
}

AttachReading ReadAttachment(const std::string* devicePath, bool upgradeUnderWay, bool autoUpgrade) {
    AttachReading reading;
    auto link = device::CreateLink();
    const bool opened = devicePath != nullptr
                            ? device::OpenControllerPath(*link, *devicePath, &reading.refusal)
                            : device::OpenController(*link, &reading.refusal);
    if (!opened) {
        device::CloseLink(*link);
        return reading;
    }
    if (!device::WriteRadioState(*link)) {
        core::LogLine("WriteRadioState - FAIL");
        DropOpenedLink(*link);
        reading.status = AttachStatus::RadioStateRefused;
        return reading;
    }
    int version = 0;
    if (!device::GetFirmwareVersion(*link, version)) {
        core::LogLine("ERROR Reading firmware version");
        DropOpenedLink(*link);
        reading.status = AttachStatus::VersionUnreadable;
        return reading;
    }
    core::PauseFor(kSettlePauseMilliseconds);
    core::LogLine("Device Version = 0x%04x", static_cast<unsigned>(version));
    reading.link = link;

    if (!upgradeUnderWay) {
        reading.config = ReadConfigFromController(*link, version);
        if (reading.config.read == ConfigRead::Failed) {
            QuietenLink(*link);
            reading.status = AttachStatus::ConfigUnreadable;
            return reading;
        }
    }
    reading.version = version;
    if (upgradeUnderWay) {
        core::LogLine("Data mismatch - check version number");
    }

    reading.status = AttachStatus::InputReportsOff;
    if (!device::EnableInputReports(*link)) {
        core::LogLine("Unable to enable Input Reports");
    } else {
        reading.status = AttachStatus::Attached;
        QuietenLink(*link);
        reading.signaturePresent = HoldsFirmwareSignature(*link);
        if (reading.signaturePresent) {
            core::LogLine("Device already upgraded");
        }
        if (autoUpgrade) {
            core::LogLine("Auto update activated");
            reading.startUpgrade = true;
        } else if (version < bundledFirmwareVersion) {
            core::LogLine("Firmware %d < %d - update required", version, bundledFirmwareVersion);
            reading.firmwareOutOfDate = true;
        }
    }
    // The worker starts only once this thread is done with the link, so the two never share it.
    QuietenLink(*link);
    return reading;
}

AttachResult AdoptAttachment(AttachReading reading) {
    AttachResult result;
    result.status = reading.status;
    result.refusal = reading.refusal;
    if (reading.status == AttachStatus::NotOpened) {
        return result;
    }
    if (result.Left()) {
        DetachController();
        return result;
    }
    links.currentLink = std::move(reading.link);
    if (reading.status == AttachStatus::ConfigUnreadable) {
        return result;
    }
    AdoptControllerConfig(reading.config);
    result.configReset = reading.config.read == ConfigRead::ResetToDefaults;
    controllerStatus.controllerFirmwareVersion = reading.version;
    controllerStatus.controllerPresent = true;
    if (reading.status == AttachStatus::Attached) {
        controllerStatus.signaturePresent = reading.signaturePresent;
        if (reading.startUpgrade) {
            controllerStatus.autoUpgradeOnAttach = false;
            result.startUpgrade = true;
        }
        if (reading.firmwareOutOfDate) {
            controllerStatus.firmwareOutOfDate = true;
        }
    }
    return result;
}

} // namespace

void StartAttachment(const char* devicePath, bool upgradeUnderWay) {
    ReleaseLink();
    std::optional<std::string> path;
    if (devicePath != nullptr) {
        path = devicePath;
    }
    pendingAttachment.Start([path, upgradeUnderWay, autoUpgrade = controllerStatus.autoUpgradeOnAttach] {
        return ReadAttachment(path ? &*path : nullptr, upgradeUnderWay, autoUpgrade);
    });
}

bool AttachmentPending() {
    return pendingAttachment.Pending();
}

bool AttachmentRunning() {
    return pendingAttachment.Running();
}

std::optional<AttachResult> TakeAttachment() {
    std::optional<AttachReading> reading = pendingAttachment.Take();
    if (!reading) {
        return std::nullopt;
    }
    return AdoptAttachment(std::move(*reading));
}

std::optional<AttachResult> FinishAttachment() {
    std::optional<AttachReading> reading = pendingAttachment.Finish();
    if (!reading) {
        return std::nullopt;
    }
    return AdoptAttachment(std::move(*reading));
}

AttachResult AttachController(const char* devicePath, bool upgradeUnderWay) {
    StartAttachment(devicePath, upgradeUnderWay);
    return *FinishAttachment();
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
// An attachment still running ends with the workers, before the state it was to change is reset.
const core::StateReset endAttachment(core::ResetStage::Workers, [] { pendingAttachment.Drop(); });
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
