// Desktop services the tool asks of the system: message boxes, opening an address in the browser, the
// cursor, the window's rectangle, minimising, file dialogs. A real implementation over SDL and the
// desktop, and a scripted one for tests.
#pragma once

#include <optional>
#include <string>

namespace platform {

inline constexpr const char* kMessageCaption = "Orvix Customizer";

struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// The window's top-left corner on the screen, and its size in the picture's pixels whatever the window scale
// (the screen shows each at the scale's size).
struct WindowRectangle {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowRectangle&) const = default;
};

// What a dialog is for: each kind opens in the folder last used for it.
enum class FileKind { Profile, Picture };

struct FileDialogOptions {
    std::string filter;           // "Description|*.a;*.b||" pairs, as the callers write them
    std::string defaultExtension; // ".profile", or empty
    bool mustExist = false;
    FileKind kind = FileKind::Profile;
};

// Result codes of opening an address; 0 is success. The non-zero codes are the ones the tool names in its
// log.
int constexpr kOpenSucceeded = 0;

class Desktop {
public:
    virtual ~Desktop() = default;

    // Message boxes, all captioned kMessageCaption. Called on the user-interface thread only.
    virtual bool AskYesNo(const std::string& text) = 0; // question icon, Yes and No; true for Yes
    virtual void ShowError(const std::string& text) = 0;
    virtual void ShowWarning(const std::string& text) = 0; // warning icon, OK
    virtual void ShowNotice(const std::string& text) = 0;  // information icon, OK
    virtual void ShowPlain(const std::string& text) = 0;   // no icon, OK

    // Opens an http or https address in the user's browser, never through a shell. Returns kOpenSucceeded
    // or one of the error codes OpenErrorName knows.
    virtual int OpenAddress(const std::string& address) = 0;

    virtual ScreenPoint CursorPosition() = 0;
    virtual WindowRectangle GetWindowRectangle() = 0;
    virtual void MoveWindow(const WindowRectangle& rectangle) = 0;
    virtual void MinimiseWindow() = 0;

    // The chosen path, or nothing when the player cancelled or no dialog could be shown (the player has
    // then been told why).
    virtual std::optional<std::string> ChooseFileToOpen(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> ChooseFileToSave(const FileDialogOptions& options) = 0;
};

// The name a failed open is logged with ("ERROR_FILE_NOT_FOUND"...), or nullptr for codes that log nothing.
const char* OpenErrorName(int code);

// The services in use; the application installs the real one at start-up, tests a scripted one.
Desktop& CurrentDesktop();
void SetDesktop(Desktop* desktop);

} // namespace platform
