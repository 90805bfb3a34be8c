// Upgrading the controller's firmware: clearing its signature, and the worker that writes the new image.
#pragma once

#include <memory>
#include <optional>

#include "core/WorkerReport.h"
#include "device/ControllerLink.h"

// Starts overwriting the signature on the current link and resetting the controller, on the worker; a
// failure's reason goes to the report's status line. The report must outlive the worker.
void StartSignatureClear(WorkerReport& report);
// A signature clear was started and its result not taken yet.
bool SignatureClearPending();
// Once the worker has finished: whether the signature was cleared and the controller reset; nullopt while
// it runs, and when none is pending.
std::optional<bool> TakeSignatureClear();
// Starts a signature clear and waits for its result.
bool ClearSignatureAndReset(WorkerReport& report);

// Titles the progress screen and starts FirmwareWorker on the current link. The report must outlive the
// worker.
void StartFirmwareUpgrade(WorkerReport& report);

// Erases, writes, verifies and signs the firmware area, then resets the controller; reports through the
// report's progressPercent and statusLine, and clears its firmwareWorkerRunning only on success; a failed
// step sets its firmwareFailed before the closing pause.
void FirmwareWorker(std::shared_ptr<device::ControllerLink> link, WorkerReport& report);
