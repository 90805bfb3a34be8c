// Upgrading the controller's firmware: clearing its signature, and the worker that writes the new image.
#pragma once

#include <memory>

#include "core/WorkerReport.h"
#include "device/ControllerLink.h"

// On the user-interface thread: overwrites the signature on the current link and resets the controller; a
// failure's reason goes to the report's status line.
bool ClearSignatureAndReset(WorkerReport& report);

// Titles the progress screen and starts FirmwareWorker on the current link. The report must outlive the
// worker.
void StartFirmwareUpgrade(WorkerReport& report);

// Erases, writes, verifies and signs the firmware area, then resets the controller; reports through the
// report's progressPercent and statusLine, and clears its firmwareWorkerRunning only on success; a failed
// step sets its firmwareFailed before the closing pause.
void FirmwareWorker(std::shared_ptr<device::ControllerLink> link, WorkerReport& report);
