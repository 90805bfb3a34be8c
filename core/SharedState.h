// What the layers share: the slot count, the carried firmware's version, and the record the workers report
// through.
#pragma once

#include "core/WorkerReport.h"

// The firmware version the tool carries, and below which a controller's firmware is out of date.
inline constexpr int bundledFirmwareVersion = 0x0233;

inline constexpr int kSlotCount = 4;

// What the workers report; drawn by the progress screen once a frame.
extern WorkerReport workerReport;
