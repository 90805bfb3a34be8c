// The tool: real controllers through hidapi, the desktop's own dialogs, udev's device notices, the settings
// document from the maker's server. It holds the controller lock for its whole run, as orvix-ctl does for
// each command, so the two never talk to the controller at once.
#include "app/Application.h"
#include "device/HidapiPort.h"
#include "online/CurlHttpClient.h"
#include "platform/ControllerLock.h"
#include "platform/DeviceNotices.h"
#include "platform/SdlDesktop.h"

int main(int argc, char** argv) {
    device::HidapiPort port;
    platform::SdlDesktop desktop;
    const platform::ControllerLock lock =
        platform::ControllerLock::Take(platform::kRealControllerLock, "Orvix Customizer");
    // A lock that cannot even be made (no folder for it) does not keep the player from the controller.
    if (!lock.Held() && lock.Problem().empty()) {
        desktop.ShowError(platform::ControllerInUseMessage(lock.HeldBy()));
        return 1;
    }
    online::CurlHttpClient settingsClient;
    app::ApplicationOptions options;
    options.hidPort = &port;
    options.desktop = &desktop;
    options.settingsClient = &settingsClient;
    options.registerDeviceNotices = platform::RegisterForDeviceNotices;
    options.unregisterDeviceNotices = platform::UnregisterDeviceNotices;
    options.hidTrace = app::HidTraceRequested(argc, argv);
    return app::RunApplication(options);
}
