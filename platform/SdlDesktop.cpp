// Message boxes (the tool's own, else the system's), browser launch, cursor, window rectangle and minimising
// over SDL and xdg-open.
#include "platform/SdlDesktop.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>

#include "core/Log.h"
#include "core/UiThread.h"
#include "engine/EngineCore.h"
#include "engine/WindowScale.h"
#include "platform/BoxPresenter.h"
#include "platform/FileDialog.h"
#include "platform/ModalWait.h"
#include "platform/ProgramRunner.h"
#include "platform/X11Window.h"

namespace platform {
namespace {

// The engine's window, which boxes are parented to and which moves; nullptr without one (headless).
SDL_Window* EngineWindow() {
    engine::EngineCore* engine = engine::CurrentEngine();
    return engine != nullptr ? static_cast<SDL_Window*>(engine->System_GetState(HGE_HWND)) : nullptr;
}

constexpr int kNoButton = 0;
constexpr int kYesButton = 1;

// The system's box, for when the tool's window is gone. Returns the pressed button's id, or -1 when the box
// could not be shown or was closed.
int ShowSystemBox(BoxKind kind, const std::string& text) {
    // The system's boxes draw a carriage return as a glyph of its own; the line break alone starts a line.
    std::string shown = text;
    std::erase(shown, '\r');
    const SDL_MessageBoxButtonData yesNo[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kYesButton, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kNoButton, "No"},
    };
    const SDL_MessageBoxButtonData ok[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kYesButton, "OK"},
    };
    const bool question = kind == BoxKind::Question;
    Uint32 flags = 0;
    if (kind == BoxKind::Error) {
        flags = SDL_MESSAGEBOX_ERROR;
    } else if (kind == BoxKind::Warning) {
        flags = SDL_MESSAGEBOX_WARNING;
    } else if (kind != BoxKind::Plain) {
        flags = SDL_MESSAGEBOX_INFORMATION;
    }
    SDL_MessageBoxData box{};
    box.flags = flags | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = EngineWindow();
    box.title = kMessageCaption;
    box.message = shown.c_str();
    box.numbuttons = question ? 2 : 1;
    box.buttons = question ? yesNo : ok;
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        core::LogLine("Message box failed: %s", SDL_GetError());
        return -1;
    }
    return pressed;
}

// The tool's own box where it can be drawn, else the system's. A worker's box is shown by the
// user-interface thread while the worker waits.
bool ShowBox(BoxKind kind, const std::string& text) {
    bool yes = false;
    core::RunOnUiThread([&] {
        if (BoxPresenter* own = CurrentBoxPresenter()) {
            if (const std::optional<bool> answer = own->Show(kind, text)) {
                yes = *answer;
                return;
            }
        }
        yes = ShowSystemBox(kind, text) == kYesButton;
    });
    return yes;
}

// The dialog runs on a helper thread; behind it the window stays drawn, dimmed, and takes no input. The
// window it belongs to is looked up here, where SDL may be asked.
FileDialogResult RunDialogWhileWindowDrawn(DialogPurpose purpose, const FileDialogOptions& options) {
    const ParentWindow parent = X11WindowId(EngineWindow());
    FileDialogResult result;
    RunWhileWindowDrawn([&] { result = RunFileDialog(purpose, options, parent); }, hgeBackdrop::Dimmed);
    return result;
}

bool IsWebAddress(const std::string& address) {
    std::string scheme = address.substr(0, address.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    bool separated = address.compare(scheme.size(), 3, "://") == 0;
    return separated && (scheme == "http" || scheme == "https");
}

} // namespace

int OpenResultForStartError(int error) {
    switch (error) {
    case 0:
        return kOpenSucceeded;
    case ENOENT:
        return 2; // ERROR_FILE_NOT_FOUND: no xdg-open on PATH
    case EACCES:
        return 5; // SE_ERR_ACCESSDENIED
    case ENOMEM:
        return 8; // SE_ERR_OOM
    case ENOEXEC:
        return 11; // ERROR_BAD_FORMAT
    default:
        return 29; // SE_ERR_DDEFAIL: the launch failed for another reason
    }
}

// xdg-open reports 1 for a bad command line, 2 for a missing file, 3 for a missing tool and 4 for a failed
// action.
int OpenResultForLauncherExit(int exitCode) {
    switch (exitCode) {
    case 0:
        return kOpenSucceeded;
    case 2:
        return 2; // ERROR_FILE_NOT_FOUND
    case 3:
        return 31; // SE_ERR_NOASSOC: no browser to hand the address to
    case 4:
        return 27; // SE_ERR_ASSOCINCOMPLETE
    default:
        return 29; // SE_ERR_DDEFAIL
    }
}

bool SdlDesktop::AskYesNo(const std::string& text) {
    return ShowBox(BoxKind::Question, text);
}

void SdlDesktop::ShowError(const std::string& text) {
    ShowBox(BoxKind::Error, text);
}

void SdlDesktop::ShowWarning(const std::string& text) {
    ShowBox(BoxKind::Warning, text);
}

void SdlDesktop::ShowNotice(const std::string& text) {
    ShowBox(BoxKind::Information, text);
}

void SdlDesktop::ShowPlain(const std::string& text) {
    ShowBox(BoxKind::Plain, text);
}

int SdlDesktop::OpenAddress(const std::string& address) {
    if (!IsWebAddress(address)) {
        return kRefusedAddressCode;
    }
    ProgramRun run = Launch({"xdg-open", address}, std::chrono::milliseconds(kLauncherWaitMilliseconds));
    if (run.startError != 0) {
        return OpenResultForStartError(run.startError);
    }
    return run.exitCode ? OpenResultForLauncherExit(*run.exitCode) : kOpenSucceeded;
}

ScreenPoint SdlDesktop::CursorPosition() {
    ScreenPoint point;
    SDL_GetGlobalMouseState(&point.x, &point.y);
    return point;
}

WindowRectangle SdlDesktop::GetWindowRectangle() {
    WindowRectangle rectangle;
    if (SDL_Window* window = EngineWindow()) {
        SDL_GetWindowPosition(window, &rectangle.left, &rectangle.top);
        SDL_GetWindowSize(window, &rectangle.width, &rectangle.height);
        const engine::ScaleMapping scale{engine::WindowScale()};
        rectangle.width = static_cast<int>(scale.ToLogical(static_cast<float>(rectangle.width)) + 0.5f);
        rectangle.height = static_cast<int>(scale.ToLogical(static_cast<float>(rectangle.height)) + 0.5f);
    } else if (hgeHeadless* headless = hgeGetHeadless()) {
        engine::EngineCore* engine = engine::CurrentEngine();
        rectangle = {headless->WindowLeft(), headless->WindowTop(), engine->System_GetState(HGE_SCREENWIDTH),
                     engine->System_GetState(HGE_SCREENHEIGHT)};
    }
    return rectangle;
}

void SdlDesktop::MoveWindow(const WindowRectangle& rectangle) {
    if (SDL_Window* window = EngineWindow()) {
        const engine::ScaleMapping scale{engine::WindowScale()};
        SDL_SetWindowPosition(window, rectangle.left, rectangle.top);
        SDL_SetWindowSize(window, scale.ToPhysical(rectangle.width), scale.ToPhysical(rectangle.height));
    } else if (hgeHeadless* headless = hgeGetHeadless()) {
        headless->MoveWindow(rectangle.left, rectangle.top);
    }
}

void SdlDesktop::MinimiseWindow() {
    if (SDL_Window* window = EngineWindow()) {
        SDL_MinimizeWindow(window);
    }
}

std::optional<std::string> SdlDesktop::ChooseFileToOpen(const FileDialogOptions& options) {
    return FinishFileDialog(*this, RunDialogWhileWindowDrawn(DialogPurpose::Open, options));
}

std::optional<std::string> SdlDesktop::ChooseFileToSave(const FileDialogOptions& options) {
    return FinishFileDialog(*this, RunDialogWhileWindowDrawn(DialogPurpose::Save, options));
}

} // namespace platform
