// Following the controller: opening and reading it on arrival, closing it on removal and at shutdown.
#pragma once

#include <atomic>
#include <memory>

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

// devicePath: the path an arrival notice names, or nullptr to search every HID interface.
void AttachController(const char* devicePath);

// Drops the link; a worker still using it sees its transfers fail and the link closes when it lets go.
void DetachController();

// At exit: input reports off, queue flushed, the controller reset without the pause, the link closed.
void ShutdownControllerLink();

// The state machine's handlers for a controller that arrived or left.
void SetAttachmentHooks(void (*controllerArrived)(), void (*controllerLeft)());
