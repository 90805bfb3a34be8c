// The state machine's per-frame step, the attachment hooks and the state pictures.
//
//   state                      each frame
//   WAITING                    fade 1.0; window buttons only
//   CONTROLLER_TWEEN_IN / OUT  fade from the tween; WORKING / WAITING when it is done
//   WORKING                    fade 0.0; main screen input
//   EDITING_APP                window buttons, then the editing panel
//   FLASH_WRITE_START          starts the writer thread (-> FLASH_WRITE_WAIT)
//   FLASH_WRITE_WAIT           waits for the writer, then shellState.resumeState
//   FIRMWARE_INITIALISE        starts clearing the signature and resetting, or the firmware worker
//                              (-> FIRMWARE_UPDATE; a failed signature clear: UPDATE_ERROR)
//   FIRMWARE_UPDATE            waits until the controller has left and the worker has succeeded;
//                              after a failed worker has ended, or failed and the controller is gone:
//                              UPDATE_ERROR
//   FIRMWARE_FINAL_NOTIFICATION waits for the controller to return, then writes the defaults in full
//   UPDATE_ERROR               error picture with the reason; the close button and Escape end the program,
//                              and a controller plugged back in is greeted afresh and offered the upgrade
//
// While an attachment, a signature clear or a quick write waits on the controller (on the worker), the
// frames go on drawing the state's picture but run none of the above except the fades; the outcome is
// acted on in the first frame after it arrived, before anything else.
#include "app/StateMachine.h"

#include <algorithm>
#include <optional>

#include "app/ConnectionHint.h"
#include "app/MainScreen.h"
#include "app/ScreenSize.h"
#include "app/SlotMenu.h"
#include "app/UpgradeSettings.h"
#include "app/WriteFailure.h"
#include "controller/Attachment.h"
#include "controller/ConfigImage.h"
#include "controller/ConfigWrite.h"
#include "controller/FirmwareUpgrade.h"
#include "controller/FullUpdate.h"
#include "controller/WorkerThread.h"
#include "core/Log.h"
#include "core/StateReset.h"
#include "data/SpriteIds.h"
#include "editors/EditHistory.h"
#include "editors/EditorPanel.h"
#include "editors/ScreenFonts.h"
#include "platform/Desktop.h"
#include "ui/SpriteAtlas.h"
#include "ui/UIPanel.h"

ShellState shellState;
WorkerReport workerReport;

void ShellState::Reset() {
    currentState = STATE_WAITING;
    resumeState = STATE_WAITING;
    mouseX = mouseY = mouseButtons = mouseWheel = 0;
    newerVersionAvailable = exitRequested = quickWriteRequested = false;
    fatalErrorExit = false;
}

StateMachineState stateMachine;

namespace {

// The controller left after the firmware worker began (not the reset that clears the signature).
bool controllerLeftDuringUpgrade = false;
// A full update was started and how it ended has not been acted on yet; the controller may have left
// meanwhile and taken the screen out of the waiting state.
bool writerOutcomePending = false;
// Where a player who declines to upgrade without saved settings goes back to.
AppState stateBeforeUpgrade = STATE_WAITING;

// The error message's width in the font it was last measured in; the message never changes.
struct MeasuredText {
    const hgeFont* font = nullptr;
    int width = 0;
};
MeasuredText upgradeErrorWidth;

constexpr int kFadeFrames = 30;
constexpr const char* kResettingTitle = "Controller resetting please wait!";
constexpr const char* kUpgradeErrorText = "An error occurred when updating your controller\nplease contact "
                                          "customer services to inform them of the problem\n \n";
constexpr const char* kUpgradeAgainText = "Reconnect your controller to upgrade it again";
constexpr std::uint32_t kDimColour = 0x7F000000;

constexpr int kWaitingSprite = data::SPRITE_CONNECT_PROMPT;
constexpr int kBusySprite = data::SPRITE_PLEASE_WAIT;
constexpr int kProgressSprite = data::SPRITE_UPDATING_CONTROLLER;

int waitingInput() {
    return finishInput(
        editorState.windowPanel->Dispatch(widgetEvent(false), shellState.mouseX, shellState.mouseY));
}

int editingInput() {
    const int event = widgetEvent(true);
    const bool windowTook = editorState.windowPanel->Dispatch(event, shellState.mouseX, shellState.mouseY);
    return finishInput(
        editorInput(event, shellState.mouseX, shellState.mouseY, shellState.mouseButtons, windowTook));
}

// What the panels' buttons asked for during this frame's dispatch.
void applyPanelRequests() {
    const PanelRequests requests = takePanelRequests();
    if (requests.editor != EditorOutcome::StillOpen) {
        shellState.currentState = STATE_WORKING;
    }
    if (requests.write != WriteRequest::None) {
        shellState.resumeState = shellState.currentState;
        if (requests.write == WriteRequest::Full) {
            shellState.currentState = STATE_FLASH_WRITE_START;
        } else {
            shellState.quickWriteRequested = true;
            shellState.currentState = STATE_WRITING_FLASH;
        }
    }
    if (requests.exit) {
        shellState.exitRequested = true;
    }
}

// A controller back after a failed upgrade still runs the old firmware. It is greeted as on a first
// attachment, so the upgrade question comes in the next frame over the main screen, not over the error.
bool offerUpgradeAgain() {
    if (!controllerStatus.controllerPresent || !controllerStatus.firmwareOutOfDate) {
        return false;
    }
    shellState.currentState = STATE_WAITING;
    controllerArrived();
    return true;
}

// The failed upgrade's exit: the error picture, where the close button still reacts.
int updateErrorInput() {
    if (offerUpgradeAgain()) {
        return 0;
    }
    return waitingInput();
}

// A failed full update ends the program after its message, whatever the screen shows by then.
void collectWriterOutcome() {
    if (!writerOutcomePending || workerReport.writerBusy) {
        return;
    }
    writerOutcomePending = false;
    if (workerReport.writeFailed) {
        platform::CurrentDesktop().ShowError(writeFailureMessage());
        shellState.fatalErrorExit = true;
    }
}

void stepFullUpdateWait() {
    if (workerReport.writerBusy) {
        return;
    }
    shellState.currentState = shellState.resumeState;
    // A write that failed ends the program with its own message, never with the "updated" one.
    if (stateMachine.firmwareJustUpdated && !workerReport.writeFailed) {
        stateMachine.firmwareJustUpdated = false;
        platform::CurrentDesktop().ShowNotice(kUpdatedMessage);
        core::LogLine("%s", kUpdatedMessage);
        if (offerSettingsRestore()) {
            shellState.resumeState = STATE_WORKING;
            shellState.currentState = STATE_FLASH_WRITE_START;
        }
    }
}

void stepFirmwareInitialise() {
    switch (stepSettingsBackup(workerReport)) {
    case SettingsBackupStep::Reading:
        return;
    case SettingsBackupStep::Declined:
        // The upgrade question comes again; declining that one ends the program as it always does.
        shellState.currentState = stateBeforeUpgrade;
        controllerStatus.firmwareOutOfDate = true;
        return;
    case SettingsBackupStep::Ready:
        break;
    }
    controllerLeftDuringUpgrade = false;
    workerReport.firmwareWorkerRunning = true;
    workerReport.firmwareFailed = false;
    workerReport.progressPercent = 0;
    workerReport.statusLine = nullptr;
    workerReport.titleLine = nullptr;
    shellState.currentState = STATE_FIRMWARE_UPDATE;
    if (controllerStatus.signaturePresent) {
        controllerStatus.autoUpgradeOnAttach = true;
        StartSignatureClear(workerReport);
    } else {
        StartFirmwareUpgrade(workerReport);
    }
}

void stepFirmwareUpdate() {
    // A failed worker's reason stays on screen when the controller is gone: it says what went wrong.
    if (!controllerStatus.controllerPresent && !workerReport.firmwareFailed) {
        workerReport.statusLine = "";
    }
    // The upgraded controller may already be back by the time the worker reports success, so its leaving
    // is remembered rather than looked for in the same frame.
    if (!workerReport.firmwareWorkerRunning && controllerLeftDuringUpgrade) {
        shellState.currentState = STATE_FIRMWARE_FINAL_NOTIFICATION;
        return;
    }
    if (workerReport.firmwareFailed) {
        if (offerUpgradeAgain()) {
            return;
        }
        // Pulled out mid-upgrade: the error picture at once, rather than after the worker's closing pause.
        if (!controllerStatus.controllerPresent) {
            shellState.currentState = STATE_UPDATE_ERROR;
            return;
        }
    }
    // A worker that failed leaves workerReport.firmwareWorkerRunning set and shows its reason until it ends;
    // then the player is given the error picture and a way out, as nothing more can happen in this state.
    if (workerReport.firmwareWorkerRunning && !controllerStatus.autoUpgradeOnAttach && !WorkerRunning()) {
        shellState.currentState = STATE_UPDATE_ERROR;
    }
}

void stepFirmwareFinalNotification() {
    if (!controllerStatus.controllerPresent) {
        return;
    }
    workerReport.statusLine = "";
    workerReport.titleLine = "";
    ResetConfigToDefaultAndMarkChanged();
    shellState.resumeState = STATE_WORKING;
    shellState.currentState = STATE_FLASH_WRITE_START;
    stateMachine.firmwareJustUpdated = true;
    configState.updatesPending = false;
}

void startFade(double from, double to, AppState next) {
    stateMachine.controllerTween.Start(EaseFamily::Exponential, EaseMode::Out, kFadeFrames, from, to, false,
                                       0);
    shellState.currentState = next;
}

int stepFade(AppState whenDone) {
    stateMachine.controllerFade = stateMachine.controllerTween.Next();
    if (stateMachine.controllerTween.IsDone()) {
        shellState.currentState = whenDone;
    }
    return 0;
}

void drawWaiting() {
    const auto [w, h] = CurrentSpriteSize(kWaitingSprite);
    DrawFrame(0, ((kScreenWidth - w) >> 1) - 30, ((kScreenHeight - h) >> 1) - 90, w + 60, h + 92, 255);
    DrawSprite(kWaitingSprite, (kScreenWidth - w) >> 1, ((kScreenHeight - h) >> 1) - 40, 255);
    drawConnectionHint();
}

void drawBusy() {
    const auto [w, h] = CurrentSpriteSize(kBusySprite);
    FillRect(0, 0, kScreenWidth, kScreenHeight, kDimColour);
    DrawFrame(0, ((kScreenWidth - w) >> 1) - 40, ((kScreenHeight - h) >> 1) - 25, w + 80, h + 50, 255);
    DrawSprite(kBusySprite, (kScreenWidth - w) >> 1, (kScreenHeight - h) >> 1, 255);
}

void drawCentredText(hgeFont* font, int y, const char* text) {
    if (!font) {
        return;
    }
    font->SetColor(0xFFFFFFFF);
    font->Render(kScreenWidth / 2, static_cast<float>(y), HGETEXT_CENTER, text);
}

void drawProgress() {
    const SpriteSize size = CurrentSpriteSize(kProgressSprite);
    const int w = size.w;
    const int height = size.h + 40;
    const int top = ((kScreenHeight - height) >> 1) - 50;
    const int left = (kScreenWidth - w) >> 1;
    const int barY = top + height;
    FillRect(0, 0, kScreenWidth, kScreenHeight, kDimColour);
    DrawFrame(0, left - 30, top - 30, w + 60, height + 92, 255);
    DrawSprite(kProgressSprite, left, top - 10, 255);
    DrawFrame(1, 302, barY - 10, 420, 40, 255);
    FillRect(312, barY, 400, 20, 0xC88C0000);
    const int barWidth = 4 * workerReport.progressPercent;
    if (barWidth > 0) {
        FillRect(312, barY, barWidth, 20, 0xFF00BE00);
    }
    const char* status = workerReport.statusLine;
    if (status && *status) {
        drawCentredText(editors::smallFont, barY, status);
    }
    if (const char* title = workerReport.titleLine) {
        drawCentredText(editors::largeFont, barY - 40, title);
    }
}

// The frame is 460 wide at (282, 120), widened about the centre when the message's longest line would
// stand out of it in the carried font.
void drawUpdateError() {
    constexpr int kFrameWidth = 460;
    constexpr int kTextMargin = 30;
    const hgeFont* font = editors::largeFont;
    if (font != upgradeErrorWidth.font) {
        upgradeErrorWidth = {font, font ? static_cast<int>(font->GetStringWidth(kUpgradeErrorText)) : 0};
    }
    const int width = std::max(kFrameWidth, upgradeErrorWidth.width + 2 * kTextMargin);
    DrawFrame(0, (kScreenWidth - width) >> 1, 120, width, 292, 255);
    drawCentredText(editors::largeFont, 190, kUpgradeErrorText);
    // What went wrong, and the one way on besides ending the program.
    const char* reason = workerReport.statusLine;
    if (reason && *reason) {
        drawCentredText(editors::smallFont, 312, reason);
    }
    drawCentredText(editors::smallFont, 348, kUpgradeAgainText);
}

} // namespace

int widgetEvent(bool withWheel) {
    if (shellState.mouseButtons != 0) {
        return kUIEventHeld;
    }
    int event = stateMachine.previousButtons != 0 ? kUIEventReleased : kUIEventNoButton;
    if (withWheel) {
        if (shellState.mouseWheel > 0) {
            event |= kUIEventWheelUp;
        } else if (shellState.mouseWheel < 0) {
            event |= kUIEventWheelDown;
        }
    }
    return event;
}

int finishInput(bool pressTakenNow) {
    applyPanelRequests();
    if (shellState.mouseButtons == 0) {
        stateMachine.pressTaken = 0;
    } else if (pressTakenNow) {
        stateMachine.pressTaken = 1;
    }
    stateMachine.previousButtons = shellState.mouseButtons;
    return shellState.exitRequested ? -1 : stateMachine.pressTaken;
}

int stepStateMachine() {
    collectWriterOutcome();
    if (stateMachine.menuCloseLatch) {
        if (shellState.mouseButtons != 0) {
            return 1;
        }
        stateMachine.menuCloseLatch = false;
    }
    if (slotMenu.menuOpen) {
        menuInput(shellState.mouseX, shellState.mouseY, shellState.mouseButtons);
        if (!slotMenu.menuOpen) {
            stateMachine.menuCloseLatch = true;
        }
        return 1;
    }
    switch (shellState.currentState.load()) {
    case STATE_WAITING:
        stateMachine.controllerFade = 1.0;
        return waitingInput();
    case STATE_CONTROLLER_TWEEN_IN:
        return stepFade(STATE_WORKING);
    case STATE_CONTROLLER_TWEEN_OUT:
        return stepFade(STATE_WAITING);
    case STATE_WORKING:
        stateMachine.controllerFade = 0.0;
        return workingInput();
    case STATE_EDITING_APP:
        return editingInput();
    case STATE_FLASH_WRITE_START:
        StartFullUpdate(workerReport);
        writerOutcomePending = true;
        shellState.currentState = STATE_FLASH_WRITE_WAIT;
        return 0;
    case STATE_FLASH_WRITE_WAIT:
        stepFullUpdateWait();
        return 0;
    case STATE_FIRMWARE_INITIALISE:
        stepFirmwareInitialise();
        return 0;
    case STATE_FIRMWARE_UPDATE:
        stepFirmwareUpdate();
        return 0;
    case STATE_FIRMWARE_FINAL_NOTIFICATION:
        stepFirmwareFinalNotification();
        return 0;
    case STATE_UPDATE_ERROR:
        return updateErrorInput();
    default:
        return 0;
    }
}

bool IsUpgradeState(AppState state) {
    return state == STATE_FIRMWARE_INITIALISE || state == STATE_FIRMWARE_UPDATE ||
           state == STATE_FIRMWARE_FINAL_NOTIFICATION || state == STATE_UPDATE_ERROR;
}

bool ShowsProgress(AppState state) {
    return state == STATE_FLASH_WRITE_START || state == STATE_FLASH_WRITE_WAIT ||
           state == STATE_FIRMWARE_INITIALISE || state == STATE_FIRMWARE_UPDATE ||
           state == STATE_FIRMWARE_FINAL_NOTIFICATION;
}

bool WritesTheController(AppState state) {
    return state == STATE_WRITING_FLASH || state == STATE_LOADING_MACROS || state == STATE_FLASH_READ_START ||
           state == STATE_FLASH_READ_WAIT || ShowsProgress(state);
}

bool beginEditing(int slot) {
    if (!openEditor(slot)) {
        return false;
    }
    shellState.currentState = STATE_EDITING_APP;
    return true;
}

void beginFirmwareUpgrade() {
    stateBeforeUpgrade = shellState.currentState;
    shellState.currentState = STATE_FIRMWARE_INITIALISE;
    controllerStatus.firmwareOutOfDate = false;
}

void finishQuickWrite() {
    shellState.currentState = shellState.resumeState;
    shellState.quickWriteRequested = false;
}

void controllerNoticed(const char* devicePath) {
    StartAttachment(devicePath, workerReport.firmwareWorkerRunning);
}

namespace {

void actOnAttachment(const AttachResult& result) {
    noteOpenOutcome(result.refusal, result.status != AttachStatus::NotOpened);
    if (result.status == AttachStatus::RadioStateRefused) {
        platform::CurrentDesktop().ShowError(kRadioStateFailedMessage);
    }
    if (result.configReset) {
        platform::CurrentDesktop().ShowError(kConfigResetMessage);
    }
    if (result.Arrived()) {
        controllerArrived();
    }
    if (result.Left()) {
        controllerLeft();
    }
    if (result.startUpgrade) {
        StartFirmwareUpgrade(workerReport);
        shellState.currentState = STATE_FIRMWARE_UPDATE;
    }
}

void actOnSignatureClear(bool cleared) {
    if (cleared) {
        workerReport.statusLine = "";
        workerReport.titleLine = kResettingTitle;
    } else {
        shellState.currentState = STATE_UPDATE_ERROR;
    }
}

} // namespace

bool controllerBusy() {
    return AttachmentPending() || SignatureClearPending() || QuickWritePending();
}

void collectControllerOutcomes() {
    if (const std::optional<AttachResult> result = TakeAttachment()) {
        actOnAttachment(*result);
    }
    if (const std::optional<bool> cleared = TakeSignatureClear()) {
        actOnSignatureClear(*cleared);
    }
}

void stepWhileBusy() {
    const AppState state = shellState.currentState;
    if (state == STATE_CONTROLLER_TWEEN_IN) {
        stepFade(STATE_WORKING);
    } else if (state == STATE_CONTROLLER_TWEEN_OUT) {
        stepFade(STATE_WAITING);
    }
}

void controllerRemoved() {
    DetachController();
    controllerLeft();
}

void controllerArrived() {
    // The edits of another controller, or of this one before it left, are no longer on the screen.
    editors::clearEditHistory();
    if (IsUpgradeState(shellState.currentState)) {
        return;
    }
    editorState.commandPanel->SetState(true, true);
    configState.updatesPending = false;
    startFade(1.0, 0.0, STATE_CONTROLLER_TWEEN_IN);
}

void controllerLeft() {
    editors::clearEditHistory();
    const AppState state = shellState.currentState;
    if (state == STATE_FIRMWARE_UPDATE && !controllerStatus.autoUpgradeOnAttach) {
        controllerLeftDuringUpgrade = true;
    }
    if (state == STATE_WAITING || IsUpgradeState(state)) {
        return;
    }
    // A panel left open is abandoned with its edits; it is neither drawn nor fed again.
    abandonEditor();
    closeSlotMenu();
    editorState.commandPanel->SetState(false, true);
    if (configState.updatesPending) {
        platform::CurrentDesktop().ShowError(kUpdatesLostMessage);
        core::LogLine("%s", kUpdatesLostMessage);
    }
    startFade(0.0, 1.0, STATE_CONTROLLER_TWEEN_OUT);
}

void drawStateOverlay() {
    const AppState state = shellState.currentState;
    if (state == STATE_WAITING) {
        drawWaiting();
    } else if (state == STATE_WRITING_FLASH) {
        drawBusy();
    } else if (ShowsProgress(state)) {
        drawProgress();
    } else if (state == STATE_UPDATE_ERROR) {
        drawUpdateError();
    }
}

void ResetStateMachine() {
    shellState.currentState = STATE_WAITING;
    shellState.exitRequested = false;
    stateMachine = StateMachineState{};
    controllerLeftDuringUpgrade = false;
    writerOutcomePending = false;
    stateBeforeUpgrade = STATE_WAITING;
    upgradeErrorWidth = MeasuredText{};
}

namespace {
const core::StateReset resetStateMachine(core::ResetStage::State, [] {
    shellState.Reset();
    workerReport.Reset();
    ResetStateMachine();
});
} // namespace
