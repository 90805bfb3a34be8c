// The feature panel framework: the editor table, opening, feeding, drawing and closing an editing panel,
// and the command and window buttons that sit on the main screen.
#pragma once

#include <array>
#include <memory>

#include "editors/FeatureTable.h"
#include "ui/UICheck.h"
#include "ui/UIList.h"
#include "ui/UIPanel.h"
#include "ui/UISlider.h"

// What a feature's editor adds to the framework; an empty entry gives the standard OK / Cancel panel.
struct FeatureEditor {
    // Reads the slot's record and creates the widgets (beginning with buildStandardPanel).
    void (*build)(int slot) = nullptr;
    // Paints what is not a widget.
    void (*draw)() = nullptr;
    // Writes the widgets' state back into the slot's record (OK).
    void (*commit)(int slot) = nullptr;
    // Runs each frame in which no widget has taken the press: buttons as mouseButtons, pointer
    // position.
    void (*extraInput)(int buttons, int x, int y) = nullptr;
    // The panel is going (OK, Cancel, removal, shutdown): drops what the editor keeps beside its widgets.
    void (*close)() = nullptr;
};

// The built-in editors, by FeatureId.
FeatureEditor& featureEditor(editors::FeatureId feature);

// The shell's services the window buttons and the panel's closing call.
struct ShellServices {
    bool (*confirmExit)() = nullptr;
    void (*showAboutBox)() = nullptr;
    void (*openSupportPage)() = nullptr;
    // An editing panel closed: the main screen forgets its hover.
    void (*editorClosed)() = nullptr;
};
void setShellServices(const ShellServices& services);

inline constexpr int kMaxEditorSliders = 4;
inline constexpr int kMaxEditorChecks = 12;

struct EditorState {
    // The two panels of the main screen, for the whole run, and the editing panel while one is open.
    std::unique_ptr<UIPanel> windowPanel;
    std::unique_ptr<UIPanel> commandPanel;
    std::unique_ptr<UIPanel> editorPanel;

    // The editing context.
    int editSlot = 0;
    editors::FeatureId editFeature = editors::FEATURE_COMBO_SEQUENCES;
    std::array<UISlider*, kMaxEditorSliders> editorSliders = {};
    std::array<UICheck*, kMaxEditorChecks> editorChecks = {};
    UIList* editorList = nullptr;
    // The pointer the open panel was last fed, for what an editor draws beside it (a list's tooltip).
    int pointerX = 0;
    int pointerY = 0;
};
extern EditorState editorState;

inline constexpr int kOkButtonId = 0;
inline constexpr int kCancelButtonId = 1;
inline constexpr int kCloseButtonId = 1;
inline constexpr int kMinimiseButtonId = 2;
inline constexpr int kSupportButtonId = 3;
inline constexpr int kAboutButtonId = 4;
inline constexpr int kResetButtonId = 11;
inline constexpr int kWriteButtonId = 13;

inline constexpr const char* kUnknownFeatureMessage = "Unknown app type";
inline constexpr const char* kResetQuestion = "Reset Profile Data To Default Setting?";

// What the panels' buttons ask of the shell. The buttons run inside a dispatch; the state machine takes the
// requests right after it (takePanelRequests) and turns them into states.
enum class WriteRequest {
    None,
    Quick, // the configuration image alone
    Full,  // the image and the feature data (featureDataChanged was set)
};
enum class EditorOutcome { StillOpen, ClosedOk, ClosedCancel };
struct PanelRequests {
    WriteRequest write = WriteRequest::None;
    // How the open panel closed; StillOpen also while none is open.
    EditorOutcome editor = EditorOutcome::StillOpen;
    // The close button was pressed and the shell agreed to end.
    bool exit = false;
};
// The requests since the last call, then none.
PanelRequests takePanelRequests();

// Opens the slot's editing panel; false when the slot's feature cannot be edited ("Unknown app type" has
// been shown and the screen stays at work).
bool openEditor(int slot);
void buildStandardPanel();
// Adds the OK and Cancel buttons of the standard panel to a panel an editor built itself; returns OK.
UIBase* addStandardButtons(UIPanel& panel);
// Feeds the open panel with this frame's pointer (buttons as mouseButtons); true when a widget has taken the
// current press. A panel closed by its own buttons is freed here.
bool editorInput(int event, int x, int y, int buttons, bool windowTook);
void drawEditor();
void onEditorButton(UIBase* widget, int event, int userValue);
void onCommandButton(UIBase* widget, int event, int userValue);
void onWindowButton(UIBase* widget, int event, int userValue);
// The write button with edits pending: asks for a quick or a full write.
void startControllerWrite();

// The buttons of the two main-screen panels, in their order.
void addWindowButtons(UIPanel& panel);
void addCommandButtons(UIPanel& panel);

// Closes the open panel as its OK or Cancel button does (the keys' way), and frees it; the state machine
// takes the outcome with the next requests. False when no panel is open or that button is disabled.
bool closeEditorWith(EditorOutcome outcome);

// Frees a panel left open without applying its edits (the controller left, or shutdown).
void abandonEditor();

// Back to the values at load: no panel, no editing context, the built-in editor table.
void ResetEditorFramework();
