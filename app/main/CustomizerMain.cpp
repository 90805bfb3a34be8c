// The tool: real controllers through hidapi, the desktop's own dialogs, udev's device notices, the settings
// document from the maker's server.
#include "app/Application.h"
#include "device/HidapiPort.h"
#include "online/CurlHttpClient.h"
#include "platform/DeviceNotices.h"
#include "platform/SdlDesktop.h"

int main(int argc, char** argv) {
    device::HidapiPort port;
    platform::SdlDesktop desktop;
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
