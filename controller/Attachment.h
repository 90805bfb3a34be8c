// Following the controller: opening and reading it on arrival, closing it on removal and at shutdown.
#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "device/ControllerLink.h"

// What attachment knows of the controller.
struct ControllerStatus {
    std::atomic<bool> controllerPresent{false};
    int controllerFirmwareVersion = 0;
    bool signaturePresent = false;
    // The next arrival starts the firmware worker (the controller back from the reset that cleared its
    // signature).
    bool autoUpgradeOnAttach = false;
    bool firmwareOutOfDate = false;
};
extern ControllerStatus controllerStatus;

// The open link, or none. User-interface thread only; a worker keeps its own reference.
std::shared_ptr<device::ControllerLink> CurrentLink();

// The open link handed to a worker about to start: from then on this thread sends nothing to that link
// while a worker runs, and it closes when the worker lets go. Another link opened meanwhile (the controller
// back from its reset during the worker's last pause) stays this thread's own.
std::shared_ptr<device::ControllerLink> LinkForWorker();

inline constexpr const char* kRadioStateFailedMessage = "WriteRadioState : FAIL";
inline constexpr const char* kConfigResetMessage = "CONTROLLER DATA NOT VALID - RESETING!";

// How an attachment ended, for the shell to turn into states and messages.
enum class AttachStatus {
    NotOpened,         // no controller there, or not ours: nothing changed
    RadioStateRefused, // the link was opened and dropped again; the shell shows kRadioStateFailedMessage
    VersionUnreadable, // the link was opened and dropped again
    ConfigUnreadable,  // the link stays open and quiet; the controller is not present
    InputReportsOff,   // present, but never announced
    Attached,          // present and announced
};
struct AttachResult {
    AttachStatus status = AttachStatus::NotOpened;
    // The controller's image was not valid: the defaults replaced it and everything is to be written; the
    // shell shows kConfigResetMessage.
    bool configReset = false;
    // The controller is back from the reset that cleared its signature: the firmware worker is to start.
    bool startUpgrade = false;
    // NotOpened: a controller that is there but refused the open (no permission, or busy); reason Failed
    // when there was none.
    device::OpenRefusal refusal;

    // The shell greets the controller (fades the main screen in).
    bool Arrived() const { return status == AttachStatus::Attached; }
    // The shell treats it as a controller that left.
    bool Left() const {
        return status == AttachStatus::RadioStateRefused || status == AttachStatus::VersionUnreadable;
    }
};

// Lets go of the link this thread holds, then starts an attachment on a thread of its own, beside any
// worker (which keeps the link it was given). devicePath: the path an arrival notice names, or nullptr to
// search every HID interface. upgradeUnderWay: the firmware worker began; the configuration is then not
// read. Nothing shared changes until the result is taken.
void StartAttachment(const char* devicePath, bool upgradeUnderWay = false);
// An attachment was started and its result not taken yet.
bool AttachmentPending();
// Its thread has not finished yet.
bool AttachmentRunning();
// Once the worker has finished: the link, version, configuration and flags it found become the shared state,
// and the result says what the shell is to do. nullopt while it runs, and when none is pending.
std::optional<AttachResult> TakeAttachment();
// Waits for the pending attachment, then takes it (shutdown, and callers without a frame loop).
std::optional<AttachResult> FinishAttachment();
// Starts an attachment and finishes it.
AttachResult AttachController(const char* devicePath, bool upgradeUnderWay = false);

// Drops the link; a worker still using it sees its transfers fail and the link closes when it lets go. The
// shell then treats the controller as gone.
void DetachController();

// At exit: input reports off, queue flushed, the controller reset without the pause, the link closed.
void ShutdownControllerLink();
