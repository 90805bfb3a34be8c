// Writing the configuration image alone into the controller's flash.
#pragma once

#include <optional>

#include "controller/ConfigImage.h"
#include "controller/ReadBack.h"
#include "device/ControllerLink.h"

// After a write, before the request that makes the controller take the new data in.
inline constexpr int kDataTakeInPauseMilliseconds = 500;

// Erases the image's flash page and writes the sealed image.
bool WriteConfigBlock(device::ControllerLink& link, const ConfigImage& sealedImage);

// The configuration page as WriteConfigBlock leaves it, read back in full.
FlashArea ConfigBlockArea(const ConfigImage& sealedImage);

// On the user-interface thread: seals configState.controllerConfig and starts writing a copy of it on the
// worker, on the current link, and reading it back (without a link nothing is sealed, and the write fails).
void StartQuickWrite();
// A quick write was started and its result not taken yet.
bool QuickWritePending();
// Once the worker has finished: whether the image was written and read back the same (false when there was
// no link, a transfer failed or the flash differs), the change flags cleared either way. nullopt while it
// runs, and when none is pending.
std::optional<bool> TakeQuickWrite();
// Starts a quick write and waits for its result.
bool QuickWrite();
