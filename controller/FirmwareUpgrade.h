// Upgrading the controller's firmware: clearing its signature, and the worker that writes the new image.
#pragma once

#include <memory>

#include "device/ControllerLink.h"

// On the user-interface thread: overwrites the signature on the current link and resets the controller.
bool ClearSignatureAndReset();

// Titles the progress screen and starts FirmwareWorker on the current link.
void StartFirmwareUpgrade();

// Erases, writes, verifies and signs the firmware area, then resets the controller; reports through
// workerReport.progressPercent and workerReport.statusLine, and clears workerReport.firmwareWorkerRunning
// only on success.
void FirmwareWorker(std::shared_ptr<device::ControllerLink> link);
