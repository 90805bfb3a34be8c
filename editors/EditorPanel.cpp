// The life of an editing panel, and the callbacks of the main screen's command and window buttons.
#include "editors/EditorPanel.h"

#include "controller/ConfigImage.h"
#include "core/SharedState.h"
#include "editors/CustomImageEditor.h"
#include "platform/Desktop.h"
#include "ui/SpriteAtlas.h"
#include "ui/UIButton.h"

namespace editors {
extern const std::array<FeatureEditor, kFeatureCount> kBuiltinEditors;
}

std::unique_ptr<UIPanel> windowPanel;
std::unique_ptr<UIPanel> commandPanel;
std::unique_ptr<UIPanel> editorPanel;

int editSlot = 0;
editors::FeatureId editFeature = editors::FEATURE_COMBO_SEQUENCES;
std::array<UISlider*, kMaxEditorSliders> editorSliders = {};
std::array<UICheck*, kMaxEditorChecks> editorChecks = {};
UIList* editorList = nullptr;

namespace {

std::array<FeatureEditor, editors::kFeatureCount> editorTable = editors::kBuiltinEditors;
ShellServices shell;
// Whether a widget took the press that is going on; clear when a panel opens.
bool editorPressTaken = false;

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
    {kCloseButtonId, 107, 109, 108, 992, 8},
    {kMinimiseButtonId, 125, 127, 126, 966, 8},
    {kAboutButtonId, 122, 124, 123, 940, 8},
    {kSupportButtonId, 94, 95, 96, 13, 18},
};
constexpr ButtonLayout kCommandButtons[] = {
    {kResetButtonId, 135, 137, 136, 865, 545},
    {kWriteButtonId, 97, 99, 98, 930, 545},
};
constexpr ButtonLayout kOkButton = {kOkButtonId, 155, 156, 157, 390, 492};
constexpr ButtonLayout kCancelButton = {kCancelButtonId, 111, 112, 113, 430, 492};

UIButton* addButton(UIPanel& panel, const ButtonLayout& layout, UICallback callback, int userValue) {
    UIButton* button = panel.AddChild(std::make_unique<UIButton>(layout.id, layout.normal, layout.pressed,
                                                                 layout.hover, layout.x, layout.y));
    button->callback = callback;
    button->userValue = userValue;
    return button;
}

void clearWidgetReferences() {
    editorSliders.fill(nullptr);
    editorChecks.fill(nullptr);
    editorList = nullptr;
}

void setCommandPanel(bool enabled) {
    if (commandPanel) {
        commandPanel->SetState(enabled, true);
    }
}

void closeEditorPanel() {
    if (const FeatureEditor& editor = editorTable[editFeature]; editorPanel && editor.close) {
        editor.close();
    }
    editorPanel.reset();
    clearWidgetReferences();
}

} // namespace

FeatureEditor& featureEditor(editors::FeatureId feature) {
    return editorTable[feature];
}

void setShellServices(const ShellServices& services) {
    shell = services;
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

bool openEditor(int slot) {
    editSlot = slot;
    const int code = SlotFeatureCode(slot);
    setCommandPanel(false);
    currentState = STATE_EDITING_APP;
    if (!editors::IsFeatureCode(code)) {
        platform::CurrentDesktop().ShowPlain(kUnknownFeatureMessage);
        // Nothing can be edited: the screen goes back to work rather than stay half-open.
        setCommandPanel(true);
        currentState = STATE_WORKING;
        return false;
    }
    closeEditorPanel();
    editFeature = static_cast<editors::FeatureId>(code - editors::kFirstFeatureCode);
    editorPressTaken = false;
    const FeatureEditor& editor = editorTable[editFeature];
    if (editor.build) {
        editor.build(slot);
    } else {
        buildStandardPanel();
    }
    return true;
}

void buildStandardPanel() {
    editorPanel = std::make_unique<UIPanel>(0, 0);
    addStandardButtons(*editorPanel);
}

UIBase* addStandardButtons(UIPanel& panel) {
    UIBase* ok = addButton(panel, kOkButton, onEditorButton, 0);
    addButton(panel, kCancelButton, onEditorButton, 1);
    return ok;
}

bool editorInput(int event, int x, int y, bool windowTook) {
    const bool panelTook = editorPanel && editorPanel->Dispatch(event, x, y);
    if (event == kUIEventHeld) {
        editorPressTaken = editorPressTaken || windowTook || panelTook;
    } else {
        editorPressTaken = false;
    }
    if (currentState != STATE_EDITING_APP) {
        closeEditorPanel();
        return editorPressTaken;
    }
    const FeatureEditor& editor = editorTable[editFeature];
    if (!editorPressTaken && editor.extraInput) {
        editor.extraInput(mouseButtons, mouseX, mouseY);
    }
    return editorPressTaken;
}

void drawEditor() {
    if (!editorPanel) {
        return;
    }
    DrawFrame(3, 10, 252, 460, 280, 255);
    DrawSprite(editors::Feature(editFeature).titleSprite, 28, 270, 255);
    if (const FeatureEditor& editor = editorTable[editFeature]; editor.draw) {
        editor.draw();
    }
    editorPanel->DrawAll(255);
}

void onEditorButton(UIBase*, int, int userValue) {
    if (userValue == 0) {
        if (const FeatureEditor& editor = editorTable[editFeature]; editor.commit) {
            editor.commit(editSlot);
        }
        updatesPending = true;
    }
    // A picture loaded in the Custom Image panel becomes the controller's only with that panel's OK.
    if (!editors::customImage.pictureCommitted) {
        editors::releasePicture();
    }
    setCommandPanel(true);
    if (shell.editorClosed) {
        shell.editorClosed();
    }
    currentState = STATE_WORKING;
}

void onCommandButton(UIBase* widget, int, int userValue) {
    if (userValue != 0) {
        return;
    }
    if (widget->id == kResetButtonId) {
        if (platform::CurrentDesktop().AskYesNo(kResetQuestion)) {
            ResetConfigToDefaultAndMarkChanged();
            updatesPending = true;
        }
    } else if (widget->id == kWriteButtonId && updatesPending) {
        startControllerWrite();
    }
}

void startControllerWrite() {
    updatesPending = false;
    resumeState = currentState;
    if (featureDataChanged) {
        currentState = STATE_FLASH_WRITE_START;
    } else {
        quickWriteRequested = true;
        currentState = STATE_WRITING_FLASH;
    }
}

void onWindowButton(UIBase* widget, int, int userValue) {
    if (userValue != 0) {
        return;
    }
    switch (widget->id) {
    case kCloseButtonId:
        if (shell.confirmExit && shell.confirmExit()) {
            exitRequested = true;
        }
        break;
    case kMinimiseButtonId:
        platform::CurrentDesktop().MinimiseWindow();
        break;
    case kSupportButtonId:
        if (shell.openSupportPage) {
            shell.openSupportPage();
        }
        break;
    case kAboutButtonId:
        if (shell.showAboutBox) {
            shell.showAboutBox();
        }
        break;
    default:
        break;
    }
}

void abandonEditor() {
    if (!editorPanel) {
        return;
    }
    closeEditorPanel();
    setCommandPanel(true);
    if (shell.editorClosed) {
        shell.editorClosed();
    }
}

void ResetEditorFramework() {
    closeEditorPanel();
    editorTable = editors::kBuiltinEditors;
    editSlot = 0;
    editFeature = editors::FEATURE_COMBO_SEQUENCES;
    editorPressTaken = false;
}
