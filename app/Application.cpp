// Start-up, the per-frame functions, device notices, the window-button services and shutdown.
#include "app/Application.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

#include "app/ConnectionHint.h"
#include "app/KeyCommands.h"
#include "app/MainScreen.h"
#include "app/ScreenSize.h"
#include "app/SlotMenu.h"
#include "app/StateMachine.h"
#include "app/WindowDrag.h"
#include "app/WriteFailure.h"
#include "controller/Attachment.h"
#include "controller/ComboBlock.h"
#include "controller/ConfigImage.h"
#include "controller/ConfigWrite.h"
#include "controller/FirmwareUpgrade.h"
#include "controller/ScreenPictures.h"
#include "controller/WorkerThread.h"
#include "core/Settings.h"
#include "core/SharedState.h"
#include "data/BuiltinAssets.h"
#include "device/ControllerLink.h"
#include "editors/CustomImageEditor.h"
#include "editors/EditHistory.h"
#include "editors/EditorPanel.h"
#include "editors/ScreenFonts.h"
#include "engine/HgeFont.h"
#include "engine/WindowScale.h"
#include "online/ComboLibrary.h"
#include "online/OnlineSettings.h"
#include "platform/BoxPresenter.h"
#include "platform/Desktop.h"
#include "ui/MessageBox.h"
#include "ui/SpriteAtlas.h"

namespace app {

namespace {

constexpr const char* kProductTitle = " Orvix Controller Setup";
constexpr const char* kMakerNotice = " - (c) 2012-2026 Orvix Gaming";

constexpr const char* kDownloadQuestion =
    "A newer version of this software is available online\n \nWould you like to download it now?\n \n";
constexpr const char* kMustUpgradeApp =
    "You must upgrade to the latest version of the app to ensure you have\nthe "
    "latest firmware upgrades for your controller.";
constexpr const char* kFirmwareQuestion =
    "The firmware version on your controller is out of date\n \nWould you like to upgrade it now?\n \n";
constexpr const char* kMustUpgradeFirmware =
    "You must upgrade to the latest version of the firmware for your\ncontroller to be able to use this "
    "software\n \n";
constexpr const char* kExitQuestion = "Controller updates not saved\nAre you sure you want to exit?";
constexpr const char* kNoBrowserMessage =
    "No web browser could be started.\nPlease open this address yourself:\n \n";

struct Resources {
    HGE* engine = nullptr;
    ApplicationOptions options;
    std::unique_ptr<hgeFont> smallFont;
    std::unique_ptr<hgeFont> largeFont;
    std::unique_ptr<SpriteAtlas> atlas;
    // The tool's own message boxes, shown by the real desktop services while the artwork is loaded.
    std::unique_ptr<MessageBoxPresenter> boxes;
    std::string supportAddress = settings::kDefaultSupportAddress;
    std::string downloadAddress = settings::kDefaultDownloadAddress;
    bool noticesRegistered = false;
    // Device notices not handled yet: each waits for the frame function, and for the controller not to be
    // busy, as a notice waits for an operation on this thread to end.
    std::deque<std::pair<std::uintptr_t, std::string>> heldNotices;
    int heldKey = 0;
};
Resources resources;

platform::Desktop& Desktop() {
    return platform::CurrentDesktop();
}

void forgetHover() {
    mainScreen.hoverIndex = kNoHover;
    mainScreen.infoIndex = -1;
}

void ReleaseEngine() {
    resources.engine->System_Shutdown();
    resources.engine->Release();
    resources.engine = nullptr;
}

std::unique_ptr<hgeFont> BuildFont(data::Bytes description, data::Bytes texture) {
    return std::make_unique<hgeFont>(reinterpret_cast<const char*>(description.data()), description.size(),
                                     texture.data(), texture.size(), false);
}

void ForceWindowSize() {
    platform::WindowRectangle window = Desktop().GetWindowRectangle();
    window.width = kScreenWidth;
    window.height = kScreenHeight;
    Desktop().MoveWindow(window);
}

// Opens the address in the browser. A failed open is logged with the name of its code, and the player gets
// the address to open by hand rather than a button that does nothing.
void OpenAndLog(const std::string& address) {
    const int result = Desktop().OpenAddress(address);
    if (result == platform::kOpenSucceeded) {
        return;
    }
    if (const char* name = platform::OpenErrorName(result)) {
        resources.engine->System_Log("Open %s - Error %s", address.c_str(), name);
    } else {
        resources.engine->System_Log("Open %s - Error %d", address.c_str(), result);
    }
    Desktop().ShowError(kNoBrowserMessage + address);
}

bool OfferDownload() {
    if (Desktop().AskYesNo(kDownloadQuestion)) {
        OpenAndLog(resources.downloadAddress);
    } else {
        Desktop().ShowError(kMustUpgradeApp);
    }
    return true;
}

void SampleMouse() {
    HGE* engine = resources.engine;
    shellState.mouseButtons = shellState.mouseX = shellState.mouseY = shellState.mouseWheel = 0;
    if (!engine->Input_IsMouseOver()) {
        return;
    }
    float x = 0;
    float y = 0;
    engine->Input_GetMousePos(&x, &y);
    shellState.mouseX = static_cast<int>(x);
    shellState.mouseY = static_cast<int>(y);
    if (engine->Input_GetKeyState(HGEK_LBUTTON)) {
        shellState.mouseButtons |= kLeftMouseButton;
    }
    if (engine->Input_GetKeyState(HGEK_RBUTTON)) {
        shellState.mouseButtons |= kRightMouseButton;
    }
    shellState.mouseWheel = engine->Input_GetMouseWheel();
}

void handleNotice(std::uintptr_t notice, const char* devicePath) {
    if (notice == DBT_DEVICEARRIVAL && !controllerStatus.controllerPresent) {
        // Device paths here are case-sensitive file names, so the path is passed on exactly as named.
        controllerNoticed(devicePath);
    } else if (notice == DBT_DEVICEREMOVECOMPLETE && controllerStatus.controllerPresent) {
        controllerRemoved();
    } else if (notice == DBT_DEVICEREMOVECOMPLETE) {
        forgetRefusedController(devicePath);
    }
}

// A frame while the controller is busy: no input reaches the screen, and a key pressed meanwhile (Escape, or
// the window closed from the desktop) waits for the first frame after, as it would wait for an operation
// on this thread.
bool BusyFrame(int key) {
    if (key != 0) {
        resources.heldKey = key;
    }
    stepWhileBusy();
    return false;
}

void deliverHeldNotices() {
    while (!resources.heldNotices.empty() && !controllerBusy()) {
        const auto [notice, devicePath] = std::move(resources.heldNotices.front());
        resources.heldNotices.pop_front();
        handleNotice(notice, devicePath.c_str());
    }
}

} // namespace

HGE* Engine() {
    return resources.engine;
}

bool HidTraceRequested(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], kHidTraceFlag) == 0) {
            return true;
        }
    }
    const char* variable = std::getenv(kHidTraceVariable);
    return variable != nullptr && std::strcmp(variable, "1") == 0;
}

const std::string& SupportAddress() {
    return resources.supportAddress;
}
const std::string& DownloadAddress() {
    return resources.downloadAddress;
}
void SetSupportAddress(const std::string& address) {
    resources.supportAddress = address;
}
void SetDownloadAddress(const std::string& address) {
    resources.downloadAddress = address;
}

std::string WindowTitle() {
    char title[kTitleCapacity];
    std::snprintf(title, sizeof title, "%s%s v%s", kProductTitle, kMakerNotice, kVersionString);
    return title;
}

std::string AboutBoxText() {
    char text[256];
    std::snprintf(text, sizeof text,
                  "PC Software v%s\n\rInternal Firmware v%1x.%2x\n\rController Firmware v%1x.%2x %c          "
                  "\n\rBuild Date - %s\n\r",
                  kVersionString, static_cast<unsigned>(bundledFirmwareVersion >> 8),
                  static_cast<unsigned>(bundledFirmwareVersion & 0xFF),
                  static_cast<unsigned>(controllerStatus.controllerFirmwareVersion >> 8),
                  static_cast<unsigned>(controllerStatus.controllerFirmwareVersion & 0xFF),
                  controllerStatus.signaturePresent ? 'U' : ' ', __DATE__);
    return text + connectionHintDetails();
}

bool StartApplication(const ApplicationOptions& options) {
    resources = Resources{};
    ResetWindowDrag();
    resources.options = options;
    device::SetHidPort(options.hidPort);
    device::SetReportTrace(options.hidTrace);
    platform::SetDesktop(options.desktop);

    HGE* engine = hgeCreate(HGE_VERSION);
    resources.engine = engine;
    engine->System_SetState(HGE_LOGFILE, "OrvixCustomizer.log");
    const std::string title = WindowTitle();
    // No presets and the built-in support address until the settings document says otherwise.
    ResetOnlineSettings();
    SetSupportAddress(onlineSettings.supportAddress);
    engine->System_SetState(HGE_FRAMEFUNC, frameFunc);
    engine->System_SetState(HGE_RENDERFUNC, renderFunc);
    engine->System_SetState(HGE_DEVICEMESSAGEFUNC, onDeviceMessage);
    engine->System_SetState(HGE_TITLE, title.c_str());
    engine->System_SetState(HGE_SCREENWIDTH, kScreenWidth);
    engine->System_SetState(HGE_SCREENHEIGHT, kScreenHeight);
    engine->System_SetState(HGE_DONTSUSPEND, true);
    engine->System_SetState(HGE_HIDEMOUSE, false);
    engine->System_SetState(HGE_USESOUND, false);
    engine->System_SetState(HGE_WINDOWED, true);
    engine->System_SetState(HGE_SCREENBPP, 32);
    engine->System_SetState(HGE_FPS, 60);
    if (!engine->System_Initiate(false)) {
        ReleaseEngine();
        return false;
    }
    engine::SetWindowDragTest(windowDragAllowedAt);

    // Blocks start-up for at most the settings header's transfer time-out.
    if (options.settingsClient && FetchOnlineSettings(*options.settingsClient)) {
        SetSupportAddress(onlineSettings.supportAddress);
        SetDownloadAddress(onlineSettings.downloadAddress);
        shellState.newerVersionAvailable = onlineSettings.newerVersionAvailable;
    }
    ForceWindowSize();
    comboLibrary.Load(data::ComboLibraryBlock());
    // A selection read back from the controller holds only ids; the full update completes it from here.
    SetComboLookup(LookUpLibraryCombo);
    MeasureEllipsis();

    resources.smallFont = BuildFont(data::SmallFontDescription(), data::SmallFontTexture());
    resources.largeFont = BuildFont(data::LargeFontDescription(), data::LargeFontTexture());
    editors::smallFont = resources.smallFont.get();
    editors::largeFont = resources.largeFont.get();
    resources.atlas = std::make_unique<SpriteAtlas>();
    if (!LoadBuiltinAtlas(*resources.atlas)) {
        engine->System_Log("The built-in sprite sheet cannot be loaded");
        StopApplication();
        return false;
    }
    resources.boxes = std::make_unique<MessageBoxPresenter>(
        engine, resources.atlas.get(), resources.smallFont.get(), resources.largeFont.get());
    platform::SetBoxPresenter(resources.boxes.get());

    ResetStateMachine();
    ResetMainScreen();
    ResetSlotMenu();
    ResetEditorFramework();
    editors::ResetCustomImageEditor();
    setShellServices({confirmExit, showAboutBox, openSupportPage, forgetHover});
    buildMainScreen();

    controllerStatus.controllerPresent = false;
    controllerStatus.controllerFirmwareVersion = 0;
    if (options.registerDeviceNotices) {
        resources.noticesRegistered = options.registerDeviceNotices(engine);
        if (!resources.noticesRegistered) {
            engine->System_Log("Notification failure");
        }
    }
    // The waiting screen is on the window before a controller that is already plugged in is attached.
    renderFunc();
    controllerNoticed(nullptr);
    return true;
}

void StopApplication() {
    if (!resources.engine) {
        return;
    }
    configState.updatesPending = false;
    if (resources.noticesRegistered && resources.options.unregisterDeviceNotices) {
        resources.options.unregisterDeviceNotices();
    }
    resources.noticesRegistered = false;
    // A worker still writing must finish with the link before the link goes; a link an attachment opened
    // meanwhile is reset and closed like any other.
    JoinWorker();
    FinishAttachment();
    ShutdownControllerLink();
    controllerStatus.controllerPresent = false;
    controllerStatus.controllerFirmwareVersion = 0;
    destroyScreenPanels();
    // The steps' pictures go with the engine's textures.
    editors::clearEditHistory();
    editors::releasePicture();
    SetComboLookup(nullptr);
    comboLibrary.Free();
    platform::SetBoxPresenter(nullptr);
    resources.boxes.reset();
    resources.atlas->Release();
    resources.atlas.reset();
    editors::smallFont = nullptr;
    editors::largeFont = nullptr;
    resources.smallFont.reset();
    resources.largeFont.reset();
    onlineSettings.FreePresets();
    setShellServices({});
    ReleaseEngine();
}

int RunApplication(const ApplicationOptions& options) {
    if (!StartApplication(options)) {
        return EXIT_FAILURE;
    }
    resources.engine->System_Start();
    StopApplication();
    return EXIT_SUCCESS;
}

} // namespace app

using app::resources;

bool frameFunc() {
    HGE* engine = resources.engine;
    const int frameKey = engine->Input_GetKey();
    if (resources.options.frameHook) {
        resources.options.frameHook(engine, frameKey);
    }
    collectControllerOutcomes();
    app::deliverHeldNotices();
    if (shellState.fatalErrorExit) {
        return true;
    }
    // The quick write waits in its own step below.
    if (AttachmentPending() || SignatureClearPending()) {
        return app::BusyFrame(frameKey);
    }
    if (shellState.newerVersionAvailable) {
        return app::OfferDownload();
    }
    // During an upgrade the state machine first takes the screen out of the upgrade's pictures, so the
    // question is asked over the main screen alone.
    if (controllerStatus.firmwareOutOfDate && !IsUpgradeState(shellState.currentState)) {
        if (!app::Desktop().AskYesNo(app::kFirmwareQuestion)) {
            app::Desktop().ShowError(app::kMustUpgradeFirmware);
            return true;
        }
        beginFirmwareUpgrade();
    }
    if (shellState.quickWriteRequested) {
        if (!QuickWritePending()) {
            StartQuickWrite();
        }
        const std::optional<bool> written = TakeQuickWrite();
        if (!written) {
            return app::BusyFrame(frameKey);
        }
        if (!*written) {
            app::Desktop().ShowError(writeFailureMessage());
            return true;
        }
        finishQuickWrite();
    }
    const int key = resources.heldKey != 0 ? std::exchange(resources.heldKey, 0) : frameKey;
    if (!runKeyCommand(key, engine->Input_GetKeyState(HGEK_CTRL), engine->Input_GetKeyState(HGEK_SHIFT)) &&
        key == HGEK_ESCAPE) {
        return confirmExit();
    }
    app::SampleMouse();
    const int stateResult = stepStateMachine();
    if (stateResult == -1) {
        return true;
    }
    dragWindow(stateResult);
    return false;
}

bool renderFunc() {
    resources.engine->Gfx_BeginScene();
    // The screen draws from the tool's own atlas, whichever atlas was made current last.
    if (resources.atlas) {
        resources.atlas->MakeCurrent();
    }
    drawScreen();
    resources.engine->Gfx_EndScene();
    return false;
}

bool onDeviceMessage(HWND, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (message != WM_DEVICECHANGE || lParam == 0) {
        return true;
    }
    const auto* header = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE*>(lParam);
    if (header->dbcc_devicetype != DBT_DEVTYP_DEVICEINTERFACE) {
        return true;
    }
    // Handled by the frame function that follows, once no operation on the controller is running.
    resources.heldNotices.emplace_back(wParam, header->dbcc_name);
    return true;
}

bool confirmExit() {
    const AppState state = shellState.currentState;
    if (WritesTheController(state)) {
        return false;
    }
    if (configState.updatesPending) {
        return app::Desktop().AskYesNo(app::kExitQuestion);
    }
    return true;
}

void showAboutBox() {
    app::Desktop().ShowNotice(app::AboutBoxText());
}

void openSupportPage() {
    app::OpenAndLog(resources.supportAddress);
}
