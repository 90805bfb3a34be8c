// Writing the configuration image alone into the controller's flash.
#pragma once

#include "controller/ConfigImage.h"
#include "controller/ReadBack.h"
#include "device/ControllerLink.h"

// After a write, before the request that makes the controller take the new data in.
inline constexpr int kDataTakeInPauseMilliseconds = 500;

// Erases the image's flash page and writes the sealed image.
bool WriteConfigBlock(device::ControllerLink& link, const ConfigImage& sealedImage);

// The configuration page as WriteConfigBlock leaves it, read back in full.
FlashArea ConfigBlockArea(const ConfigImage& sealedImage);

// On the user-interface thread: seals configState.controllerConfig and writes it on the current link, then
// clears the change flags; false when there is no link or a transfer failed.
bool QuickWrite();
