// Writing the configuration image alone into the controller's flash.
#pragma once

#include "device/ControllerLink.h"

// Seals configState.controllerConfig, erases its flash page and writes it.
bool WriteConfigBlock(device::ControllerLink& link);

// WriteConfigBlock on the current link, then clears the change flags; false when there is no link.
bool QuickWrite();
