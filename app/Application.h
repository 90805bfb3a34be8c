// The tool's spine: start-up, the frame and render functions the engine calls, device notices, the three
// window-button services and the orderly shutdown.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Hge.h"

namespace device {
class HidPort;
}
namespace online {
class HttpClient;
}
namespace platform {
class Desktop;
}

namespace app {

// What differs between the tool, its demo and the end-to-end tests.
struct ApplicationOptions {
    device::HidPort* hidPort = nullptr;
    platform::Desktop* desktop = nullptr;
    // Fetches the settings document at start-up; nullptr: none is fetched and the defaults stay.
    online::HttpClient* settingsClient = nullptr;
    // Device notices: registered after the screens are built, dropped at shutdown; nullptr: none.
    bool (*registerDeviceNotices)(HGE* engine) = nullptr;
    void (*unregisterDeviceNotices)() = nullptr;
    // Runs first in every frame with the key of this frame (the demo's own keys).
    void (*frameHook)(HGE* engine, int key) = nullptr;
    // Every HID report sent and received goes into the log (support cases).
    bool hidTrace = false;
};

// The command line's "--hid-trace" or the environment's ORVIX_HID_TRACE=1 asks for the HID trace.
inline constexpr const char* kHidTraceFlag = "--hid-trace";
inline constexpr const char* kHidTraceVariable = "ORVIX_HID_TRACE";
bool HidTraceRequested(int argc, const char* const* argv);

inline constexpr const char* kVersionString = "1.3";
inline constexpr int kTitleCapacity = 128; // characters, the terminator included

// Start-up up to the frame loop. False when the window could not be created or the built-in sprite sheet
// could not be loaded; the engine is then gone.
bool StartApplication(const ApplicationOptions& options);
// Shutdown after the frame loop: the controller reset and released, everything freed in reverse order.
void StopApplication();
// Start-up, the frame loop, shutdown; returns the program's exit status, EXIT_FAILURE when start-up failed.
int RunApplication(const ApplicationOptions& options);

// The engine while the application runs, else nullptr.
HGE* Engine();

// " Orvix Controller Setup", the maker's notice and the version, cut to fit the title buffer.
std::string WindowTitle();
// The about box's text for the current controller.
std::string AboutBoxText();

// Addresses the settings document may replace.
const std::string& SupportAddress();
const std::string& DownloadAddress();
void SetSupportAddress(const std::string& address);
void SetDownloadAddress(const std::string& address);

} // namespace app

bool frameFunc();
bool renderFunc();
bool onDeviceMessage(HWND window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
bool confirmExit();
void showAboutBox();
void openSupportPage();
