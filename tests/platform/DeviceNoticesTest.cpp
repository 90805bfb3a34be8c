// Registering for device notices works or fails cleanly where no udev is reachable, and stopping is safe.
#include <gtest/gtest.h>

#include "platform/DeviceNotices.h"

namespace {

TEST(DeviceNotices, RegistersOrFailsCleanlyAndStopsAnyNumberOfTimes) {
    platform::UnregisterDeviceNotices(); // never registered
    EXPECT_FALSE(platform::RegisterForDeviceNotices(nullptr));

    hgeSelectBackend(hgeBackend::Headless);
    HGE* engine = hgeCreate(HGE_VERSION);
    bool registered = platform::RegisterForDeviceNotices(engine);
    if (registered) {
        EXPECT_TRUE(platform::RegisterForDeviceNotices(engine)) << "registering again replaces the watcher";
    }
    platform::UnregisterDeviceNotices();
    platform::UnregisterDeviceNotices();
    engine->Release();
    hgeSelectBackend(hgeBackend::Window);
    if (!registered) {
        GTEST_SKIP() << "no udev monitor here; failing cleanly is what was checked";
    }
}

} // namespace
