// The life of an editing panel, and the callbacks of the main screen's command and window buttons.
#include "editors/EditorPanel.h"

#include <string>

#include "controller/ConfigImage.h"
#include "core/StateReset.h"
#include "data/SpriteIds.h"
#include "editors/CustomImageEditor.h"
#include "editors/EditHistory.h"
#include "platform/Desktop.h"
#include "ui/SpriteAtlas.h"
#include "ui/UIButton.h"

namespace editors {
// Runs one editing panel at a time through a table of hooks indexed by feature. openEditor closes
// what was open, builds the new panel and begins an undoable edit; editorInput and drawEditor
// serve it; OK runs the feature's commit hook, and both OK and Cancel end the edit. A button
// callback does not destroy the panel it sits on but leaves an outcome in pendingRequests, on
// which editorInput closes the panel once Dispatch has returned. Write and exit requests travel
// the same way, and the shell collects them with takePanelRequests.
extern const std::array<FeatureEditor, kFeatureCount> kBuiltinEditors;
}

EditorState editorState;

namespace {

// The framework's own state.
struct Framework {
    // A copy, so that hooks replaced through featureEditor are undone by assigning a fresh
    // Framework.
    std::array<FeatureEditor, editors::kFeatureCount> editorTable = editors::kBuiltinEditors;
    ShellServices shell;
    // Whether a widget took the press that is going on; clear when a panel opens.
    bool editorPressTaken = false;
    // What the buttons asked for since the shell last took the requests.
    PanelRequests pendingRequests;
};
Framework framework;

struct ButtonLayout {
    int id;
    int normal;
    int pressed;
    int hover;
    int x;
    int y;
};

// In the order they are added: close, minimise, about, support.
constexpr ButtonLayout kWindowButtons[] = {
    {kCloseButtonId, data::SPRITE_CLOSE_BUTTON, data::SPRITE_CLOSE_BUTTON_PRESSED,
     data::SPRITE_CLOSE_BUTTON_HOVER, 992, 8},
    {kMinimiseButtonId, data::SPRITE_MINIMISE_BUTTON, data::SPRITE_MINIMISE_BUTTON_PRESSED,
     data::SPRITE_MINIMISE_BUTTON_HOVER, 966, 8},
    {kAboutButtonId, data::SPRITE_ABOUT_BUTTON, data::SPRITE_ABOUT_BUTTON_PRESSED,
     data::SPRITE_ABOUT_BUTTON_HOVER, 940, 8},
    {kSupportButtonId, data::SPRITE_SUPPORT_BUTTON, data::SPRITE_SUPPORT_BUTTON_PRESSED,
     data::SPRITE_SUPPORT_BUTTON_HOVER, 13, 18},
};
constexpr ButtonLayout kCommandButtons[] = {
    {kResetButtonId, data::SPRITE_RESET_BUTTON, data::SPRITE_RESET_BUTTON_PRESSED,
     data::SPRITE_RESET_BUTTON_HOVER, 865, 545},
    {kWriteButtonId, data::SPRITE_WRITE_BUTTON, data::SPRITE_WRITE_BUTTON_PRESSED,
     data::SPRITE_WRITE_BUTTON_HOVER, 930, 545},
};
constexpr ButtonLayout kOkButton = {
    kOkButtonId, data::SPRITE_OK_BUTTON, data::SPRITE_OK_BUTTON_PRESSED, data::SPRITE_OK_BUTTON_HOVER, 390,
    492};
constexpr ButtonLayout kCancelButton = {kCancelButtonId,
                                        data::SPRITE_CANCEL_BUTTON,
                                        data::SPRITE_CANCEL_BUTTON_PRESSED,
                                        data::SPRITE_CANCEL_BUTTON_HOVER,
                                        430,
                                        492};

UIButton* addButton(UIPanel& panel, const ButtonLayout& layout, UICallback callback, int userValue) {
    UIButton* button = panel.AddChild(std::make_unique<UIButton>(layout.id, layout.normal, layout.pressed,
                                                                 layout.hover, layout.x, layout.y));
    button->callback = callback;
    button->userValue = userValue;
    return button;
}

// These are plain pointers to widgets the panel owns, so they must be cleared whenever the panel
// is destroyed.
void clearWidgetReferences() {
    editorState.editorSliders.fill(nullptr);
    editorState.editorChecks.fill(nullptr);
    editorState.editorList = nullptr;
}

void setCommandPanel(bool enabled) {
    if (editorState.commandPanel) {
        editorState.commandPanel->SetState(enabled, true);
    }
}

UIBase* findButton(UIPanel& panel, int id) {
    for (UIBase* child = panel.FirstChild(); child != nullptr; child = child->next.get()) {
        if (child->kind == UIKind::Button && child->id == id) {
            return child;
        }
    }
    return nullptr;
}

void closeEditorPanel() {
    // editFeature must still name the open panel's feature here, and the hook runs while the
    // widgets exist. Without a panel the hook is skipped, so a repeated call has no further
    // effect.
    if (const FeatureEditor& editor = framework.editorTable[editorState.editFeature];
        editorState.editorPanel && editor.close) {
        editor.close();
    }
    editorState.editorPanel.reset();
    clearWidgetReferences();
}

} // namespace

FeatureEditor& featureEditor(editors::FeatureId feature) {
    return framework.editorTable[feature];
}

void setShellServices(const ShellServices& services) {
    framework.shell = services;
}

void addWindowButtons(UIPanel& panel) {
    for (const ButtonLayout& layout : kWindowButtons) {
        addButton(panel, layout, onWindowButton, 0);
    }
}

void addCommandButtons(UIPanel& panel) {
    for (const ButtonLayout& layout : kCommandButtons) {
        addButton(panel, layout, onCommandButton, 0);
    }
}

// Returns false for an unknown code, with editSlot already changed. The edit begins after build,
// so what the close and build hooks change belongs to the starting state and not to the undoable
// step.
bool openEditor(int slot) {
    editorState.editSlot = slot;
    const int code = SlotFeatureCode(slot);
    setCommandPanel(false);
    if (!editors::IsFeatureCode(code)) {
        platform::CurrentDesktop().ShowPlain(kUnknownFeatureMessage);
        // Nothing can be edited: the screen goes back to work rather than stay half-open.
        setCommandPanel(true);
        return false;
    }
    // A panel still open is closed by its own feature's hook before the new feature is taken.
    closeEditorPanel();
    // An outcome left from the previous panel would make editorInput close the new one on its
    // first event.
    framework.pendingRequests.editor = EditorOutcome::StillOpen;
    editorState.editFeature = static_cast<editors::FeatureId>(code - editors::kFirstFeatureCode);
    framework.editorPressTaken = false;
    const FeatureEditor& editor = framework.editorTable[editorState.editFeature];
    if (editor.build) {
        editor.build(slot);
    } else {
        buildStandardPanel();
    }
    // The panel's OK (or a Cancel that dropped a picture) is one undoable step.
    editors::beginEdit();
    return true;
}

void buildStandardPanel() {
    editorState.editorPanel = std::make_unique<UIPanel>(0, 0);
    addStandardButtons(*editorState.editorPanel);
}

// The user value tells onEditorButton which button was pressed, 0 for OK and 1 for Cancel. OK is
// returned so that a caller can adjust it; disabling it also makes closeEditorWith refuse
// ClosedOk.
UIBase* addStandardButtons(UIPanel& panel) {
    UIBase* ok = addButton(panel, kOkButton, onEditorButton, 0);
    addButton(panel, kCancelButton, onEditorButton, 1);
    return ok;
}

bool editorInput(int event, int x, int y, int buttons, bool windowTook) {
    editorState.pointerX = x;
    editorState.pointerY = y;
    const bool panelTook = editorState.editorPanel && editorState.editorPanel->Dispatch(event, x, y);
    if (event == kUIEventHeld) {
        // Sticky while the button is held: a drag that starts on a widget and leaves it stays
        // taken, so it does not turn into panning of the picture. Any other event clears it.
        framework.editorPressTaken = framework.editorPressTaken || windowTook || panelTook;
    } else {
        framework.editorPressTaken = false;
    }
    // Returning here keeps extraInput from running for a panel that has just closed.
    if (framework.pendingRequests.editor != EditorOutcome::StillOpen) {
        closeEditorPanel();
        return framework.editorPressTaken;
    }
    const FeatureEditor& editor = framework.editorTable[editorState.editFeature];
    if (!framework.editorPressTaken && editor.extraInput) {
        editor.extraInput(buttons, x, y);
    }
    return framework.editorPressTaken;
}

void drawEditor() {
    if (!editorState.editorPanel) {
        return;
    }
    DrawFrame(3, 10, 252, 460, 280, 255);
    DrawSprite(editors::Feature(editorState.editFeature).titleSprite, 28, 270, 255);
    if (const FeatureEditor& editor = framework.editorTable[editorState.editFeature]; editor.draw) {
        editor.draw();
    }
    editorState.editorPanel->DrawAll(255);
}

// The commit hook and the picture release must come before commitEdit, whose second snapshot has
// to contain their results. The panel still exists on return, and the caller closes it.
void onEditorButton(UIBase*, int, int userValue) {
    if (userValue == 0) {
        if (const FeatureEditor& editor = framework.editorTable[editorState.editFeature]; editor.commit) {
            editor.commit(editorState.editSlot);
        }
        // Set on every OK, even one that changed nothing; commitEdit ignores the flags when
        // comparing, so this alone makes no step.
        configState.updatesPending = true;
    }
    // A picture loaded in the Custom Image panel becomes the controller's only with that panel's OK.
    if (!editors::customImage.pictureCommitted) {
        editors::releasePicture();
    }
    setCommandPanel(true);
    if (framework.shell.editorClosed) {
        framework.shell.editorClosed();
    }
    framework.pendingRequests.editor = userValue == 0 ? EditorOutcome::ClosedOk : EditorOutcome::ClosedCancel;
    // editSlot counts from 0 and the text from 1, so editSlot 4 reads as slot 5. A Cancel that
    // changed nothing adds no step.
    editors::commitEdit(std::string(editors::Feature(editorState.editFeature).name) + " settings on slot " +
                        std::to_string(editorState.editSlot + 1));
}

// Acts as a press of the panel's own button would, and refuses when that button is absent or
// disabled. The panel is destroyed at once, so this must not be called from a callback of one of
// its widgets.
bool closeEditorWith(EditorOutcome outcome) {
    if (!editorState.editorPanel || outcome == EditorOutcome::StillOpen) {
        return false;
    }
    const int id = outcome == EditorOutcome::ClosedOk ? kOkButtonId : kCancelButtonId;
    UIBase* button = findButton(*editorState.editorPanel, id);
    if (button == nullptr || !button->enabled) {
        return false;
    }
    onEditorButton(button, kUIEventActivated, outcome == EditorOutcome::ClosedOk ? 0 : 1);
    closeEditorPanel();
    return true;
}

void onCommandButton(UIBase* widget, int, int userValue) {
    if (userValue != 0) {
        return;
    }
    if (widget->id == kResetButtonId) {
        if (platform::CurrentDesktop().AskYesNo(kResetQuestion)) {
            editors::recordEdit("Reset to defaults", [] {
                ResetConfigToDefaultAndMarkChanged();
                // Set inside the recorded action, so that the step's second snapshot includes the
                // flag.
                configState.updatesPending = true;
            });
        }
    } else if (widget->id == kWriteButtonId && configState.updatesPending) {
        startControllerWrite();
    }
}

void startControllerWrite() {
    // Cleared as soon as the write is requested, so another press of the write button does nothing
    // until the flag is set again.
    configState.updatesPending = false;
    // From here on, earlier snapshots no longer match the write count, and undoing to one marks
    // the slots it changes back.
    editors::noteControllerWrite();
    framework.pendingRequests.write =
        configState.featureDataChanged ? WriteRequest::Full : WriteRequest::Quick;
}

// Copies first and clears after, so a request is handed out once. An outcome from closeEditorWith
// also waits here to be taken.
PanelRequests takePanelRequests() {
    const PanelRequests requests = framework.pendingRequests;
    framework.pendingRequests.write = WriteRequest::None;
    framework.pendingRequests.exit = false;
    if (requests.editor != EditorOutcome::StillOpen) {
        framework.pendingRequests.editor = EditorOutcome::StillOpen;
    }
    return requests;
}

void onWindowButton(UIBase* widget, int, int userValue) {
    if (userValue != 0) {
        return;
    }
    switch (widget->id) {
    case kCloseButtonId:
        // Without a confirmExit service the close button requests nothing.
        if (framework.shell.confirmExit && framework.shell.confirmExit()) {
            framework.pendingRequests.exit = true;
        }
        break;
    case kMinimiseButtonId:
        platform::CurrentDesktop().MinimiseWindow();
        break;
    case kSupportButtonId:
        if (framework.shell.openSupportPage) {
            framework.shell.openSupportPage();
        }
        break;
    case kAboutButtonId:
        if (framework.shell.showAboutBox) {
            framework.shell.showAboutBox();
        }
        break;
    default:
        break;
    }
}

// Ends a panel without an outcome: no commit hook, no undo step and no request for the shell. The
// snapshot from beginEdit stays until another replaces it or the history is cleared. A picture not
// yet committed is not released here.
void abandonEditor() {
    if (!editorState.editorPanel) {
        return;
    }
    closeEditorPanel();
    setCommandPanel(true);
    if (framework.shell.editorClosed) {
        framework.shell.editorClosed();
    }
}

void ResetEditorFramework() {
    // Must come first, because the close hook is found through the table and the feature that the
    // next two lines reset. Afterwards the shell services are empty until setShellServices is
    // called again.
    closeEditorPanel();
    framework = Framework{};
    editorState = EditorState{};
}

namespace {
const core::StateReset resetEditors(core::ResetStage::State, ResetEditorFramework);
} // namespace
