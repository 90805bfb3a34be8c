// HID interfaces arriving and leaving, watched with a udev monitor and handed to the engine as device
// notices.
#pragma once

#include "engine/Hge.h"

namespace platform {

// Starts watching hidraw devices: each arrival (with its device node, such as /dev/hidraw3) and removal is
// posted to the engine, which delivers it to its device-message callback between frames. False when the
// monitor cannot be created. A second call replaces the first.
bool RegisterForDeviceNotices(HGE* engine);

// Stops watching and waits for the watcher to end; nothing happens when nothing is watched.
void UnregisterDeviceNotices();

} // namespace platform
