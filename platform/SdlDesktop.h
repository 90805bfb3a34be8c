// The real desktop services: SDL message boxes over the engine's window, the browser through xdg-open, the
// window through SDL, file dialogs through the desktop portal or a dialog program.
#pragma once

#include "platform/Desktop.h"

namespace platform {

// What a refused address (anything but http and https) returns: nothing was started.
inline constexpr int kRefusedAddressCode = 5; // SE_ERR_ACCESSDENIED

// How long OpenAddress waits for xdg-open to report; a launcher still running then has started a browser.
inline constexpr int kLauncherWaitMilliseconds = 2000;

// The code OpenAddress returns for a launch: a failed start's errno, or xdg-open's exit status.
int OpenResultForStartError(int error);
int OpenResultForLauncherExit(int exitCode);

class SdlDesktop final : public Desktop {
public:
    bool AskYesNo(const std::string& text) override;
    void ShowError(const std::string& text) override;
    void ShowWarning(const std::string& text) override;
    void ShowNotice(const std::string& text) override;
    void ShowPlain(const std::string& text) override;

    int OpenAddress(const std::string& address) override;

    ScreenPoint CursorPosition() override;
    WindowRectangle GetWindowRectangle() override;
    void MoveWindow(const WindowRectangle& rectangle) override;
    void MinimiseWindow() override;

    std::optional<std::string> ChooseFileToOpen(const FileDialogOptions& options) override;
    std::optional<std::string> ChooseFileToSave(const FileDialogOptions& options) override;
};

} // namespace platform
