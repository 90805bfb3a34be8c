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
    // Runs each frame in which no widget has taken the press: buttons as mouseButtons, pointer position.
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

// The two panels of the main screen, for the whole run, and the editing panel while one is open.
extern std::unique_ptr<UIPanel> windowPanel;
extern std::unique_ptr<UIPanel> commandPanel;
extern std::unique_ptr<UIPanel> editorPanel;

// The editing context.
extern int editSlot;
extern editors::FeatureId editFeature;
inline constexpr int kMaxEditorSliders = 4;
inline constexpr int kMaxEditorChecks = 12;
extern std::array<UISlider*, kMaxEditorSliders> editorSliders;
extern std::array<UICheck*, kMaxEditorChecks> editorChecks;
extern UIList* editorList;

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

// Opens the slot's editing panel; false when the slot's feature cannot be edited ("Unknown app type" has
// been shown and the screen stays at work).
bool openEditor(int slot);
void buildStandardPanel();
// Adds the OK and Cancel buttons of the standard panel to a panel an editor built itself; returns OK.
UIBase* addStandardButtons(UIPanel& panel);
// Feeds the open panel; true when a widget has taken the current press.
bool editorInput(int event, int x, int y, bool windowTook);
void drawEditor();
void onEditorButton(UIBase* widget, int event, int userValue);
void onCommandButton(UIBase* widget, int event, int userValue);
void onWindowButton(UIBase* widget, int event, int userValue);
void startControllerWrite();

// The buttons of the two main-screen panels, in their order.
void addWindowButtons(UIPanel& panel);
void addCommandButtons(UIPanel& panel);

// Frees a panel left open without applying its edits (the controller left, or shutdown).
void abandonEditor();

// Back to the values at load: no panel, no editing context, the built-in editor table.
void ResetEditorFramework();
