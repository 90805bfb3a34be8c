// The panel framework with a small editor of the tests' own: opening, the extra-input hook, OK, Cancel,
// an unknown feature code, and the command buttons.
#include <gtest/gtest.h>

#include "ShellHarness.h"
#include "app/MainScreen.h"
#include "app/StateMachine.h"
#include "controller/ConfigImage.h"
#include "core/SharedState.h"
#include "editors/EditorPanel.h"

namespace {

// Drives the whole shell with scripted clicks and frames while a recording editor sits in the
// rapid-fire row of the editor table. SetUp first runs frames until the shell is in STATE_WORKING,
// then installs four callbacks; OpenRapidFire clicks the slot, and the tests close the panel
// through its OK and Cancel buttons at fixed window coordinates. The callbacks are free functions,
// so they report through one file-level object that SetUp clears before each test. The checks then
// compare those records with the shared editor, shell and configuration state.
constexpr int kRapidFireSlot = 2; // in the default configuration
constexpr std::size_t kEditedByte = RapidFireOffset(kRapidFireSlot);

// A slot of -1 means that the callback has not run, since 0 is a valid slot number.
struct EditorCalls {
    int builtFor = -1;
    int draws = 0;
    int committedFor = -1;
    std::vector<int> extraInputButtons;
};
EditorCalls calls;

// Delegates to buildStandardPanel so that the panel has the OK and Cancel buttons the tests click.
void buildTestEditor(int slot) {
    calls.builtFor = slot;
    buildStandardPanel();
}
void drawTestEditor() {
    ++calls.draws;
}
// Changes a byte inside the slot's rapid-fire record, so a commit can be seen in the image as well
// as in the recorded slot number.
void commitTestEditor(int slot) {
    calls.committedFor = slot;
    configState.controllerConfig[kEditedByte] = 42;
}
// Adds one entry per call, so the vector shows in which frames the hook ran and with which
// buttons: 0 for none, 1 for the left one.
void testExtraInput(int buttons, int, int) {
    calls.extraInputButtons.push_back(buttons);
}

class EditorFramework : public ::testing::Test {
protected:
    void SetUp() override {
        calls = {};
        shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }, 100);
        featureEditor(editors::FEATURE_RAPID_FIRE) = {buildTestEditor, drawTestEditor, commitTestEditor,
                                                      testExtraInput};
    }

    void OpenRapidFire() {
        const CellPosition cell = kSlotCells[kRapidFireSlot];
        // The cell's position is its corner; 27 pixels in on both axes lands inside the slot.
        shell.Click(cell.x + 27, cell.y + 27);
        ASSERT_EQ(shellState.currentState, STATE_EDITING_APP);
    }

    // The first child stands for the whole command panel here.
    bool CommandPanelEnabled() { return editorState.commandPanel->FirstChild()->enabled; }

    harness::Shell shell;
};

} // namespace

TEST_F(EditorFramework, OpeningBuildsThePanelAndDisablesTheCommandButtons) {
    OpenRapidFire();
    EXPECT_EQ(calls.builtFor, kRapidFireSlot);
    EXPECT_EQ(editorState.editSlot, kRapidFireSlot);
    EXPECT_EQ(editorState.editFeature, editors::FEATURE_RAPID_FIRE);
    ASSERT_TRUE(editorState.editorPanel);
    EXPECT_FALSE(CommandPanelEnabled());
    shell.Frame();
    EXPECT_GT(calls.draws, 0);
    // The highlighted slot stays highlighted under the panel.
    EXPECT_EQ(mainScreen.hoverIndex, kSlotHoverBase + kRapidFireSlot);
}

TEST_F(EditorFramework, ExtraInputRunsOnlyWhileNoWidgetHasThePress) {
    OpenRapidFire();
    // Drops whatever the frames of the opening click recorded, so the entries below match the
    // frames below.
    calls.extraInputButtons.clear();
    shell.PointerAt(200, 400);
    shell.Frame();
    shell.Buttons(true, false);
    shell.Frame(); // a press on no widget reaches the hook
    shell.Buttons(false, false);
    shell.Frame();
    // Three frames, three calls: pointer at rest, press, release.
    EXPECT_EQ(calls.extraInputButtons, (std::vector<int>{0, 1, 0}));

    calls.extraInputButtons.clear();
    shell.PointerAt(445, 507); // Cancel
    shell.Buttons(true, false);
    shell.Frame();
    shell.PointerAt(200, 400); // slid off while held: still taken
    shell.Frame();
    EXPECT_TRUE(calls.extraInputButtons.empty());
    shell.Buttons(false, false);
    shell.Frame();
    // The release ends the widget's hold on the press within the same frame, so the hook runs
    // again at once, with no button down.
    EXPECT_EQ(calls.extraInputButtons, std::vector<int>{0});
    EXPECT_EQ(shellState.currentState, STATE_EDITING_APP); // released outside the button: no click
}

TEST_F(EditorFramework, OkCommitsAndCancelLeavesTheImageAlone) {
    OpenRapidFire();
    const ConfigImage before = configState.controllerConfig;
    shell.Click(445, 507); // Cancel
    EXPECT_EQ(shellState.currentState, STATE_WORKING);
    // Still the value from SetUp: Cancel closes the panel without calling the commit callback.
    EXPECT_EQ(calls.committedFor, -1);
    EXPECT_EQ(configState.controllerConfig, before);
    EXPECT_FALSE(configState.updatesPending);
    EXPECT_FALSE(editorState.editorPanel);
    EXPECT_TRUE(CommandPanelEnabled());
    EXPECT_EQ(mainScreen.hoverIndex, -1);
    EXPECT_EQ(mainScreen.infoIndex, -1);

    // Opening a second time in the same test also shows that Cancel left the framework ready for
    // another panel.
    OpenRapidFire();
    shell.Click(405, 507); // OK
    EXPECT_EQ(shellState.currentState, STATE_WORKING);
    EXPECT_EQ(calls.committedFor, kRapidFireSlot);
    EXPECT_EQ(configState.controllerConfig[kEditedByte], 42);
    EXPECT_TRUE(configState.updatesPending);
    EXPECT_FALSE(configState.featureDataChanged); // a simple editor's OK leaves the next write a quick write
    EXPECT_FALSE(editorState.editorPanel);
}

TEST_F(EditorFramework, AnEmptyEditorRowOpensTheStandardPanel) {
    featureEditor(editors::FEATURE_SNIPER_MODE) = {};
    const CellPosition cell = kSlotCells[0]; // Sniper Mode
    shell.Click(cell.x + 27, cell.y + 27);
    ASSERT_EQ(shellState.currentState, STATE_EDITING_APP);
    ASSERT_TRUE(editorState.editorPanel);
    int children = 0;
    // The children form a list linked through owning pointers; get() only borrows the next one.
    for (UIBase* child = editorState.editorPanel->FirstChild(); child; child = child->next.get()) {
        ++children;
    }
    EXPECT_EQ(children, 2);
    shell.Click(405, 507);
    EXPECT_EQ(shellState.currentState, STATE_WORKING);
    // OK marks the configuration as pending even though this row has no commit callback to change
    // it.
    EXPECT_TRUE(configState.updatesPending);
}

TEST_F(EditorFramework, UnknownFeatureCodeGoesBackToWork) {
    // 150 belongs to no feature, so the click ends in the message instead of a panel.
    SetSlotFeatureCode(0, 150);
    const CellPosition cell = kSlotCells[0];
    shell.Click(cell.x + 27, cell.y + 27);
    const auto messages = shell.desktop.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, platform::MessageKind::Plain);
    EXPECT_EQ(messages[0].text, "Unknown app type");
    EXPECT_EQ(shellState.currentState, STATE_WORKING);
    EXPECT_FALSE(editorState.editorPanel);
    EXPECT_TRUE(CommandPanelEnabled());
    shell.Frame(); // the preview draws the slot without an icon
}

TEST_F(EditorFramework, WriteButtonWithNothingPendingDoesNothing) {
    shell.Click(960, 570);
    EXPECT_EQ(shellState.currentState, STATE_WORKING);
    // Nothing has raised updatesPending in this test, so the click must not request a write.
    EXPECT_FALSE(shellState.quickWriteRequested);
}

TEST_F(EditorFramework, WindowButtons) {
    shell.Click(975, 18); // minimise
    EXPECT_EQ(shell.desktop.MinimiseCount(), 1);
    shell.Click(30, 35); // support
    const auto addresses = shell.desktop.OpenedAddresses();
    ASSERT_EQ(addresses.size(), 1u);
    // rfind with position 0 matches only at the start, so this tests the prefix and leaves the
    // rest of the address open.
    EXPECT_EQ(addresses[0].rfind("https://", 0), 0u);
    configState.updatesPending = true;
    // The answer has to be queued before the click, because the close button asks its question
    // while the click is handled.
    shell.desktop.QueueAnswer(false);
    shell.Click(1000, 18); // close, declined
    EXPECT_FALSE(shellState.exitRequested);
    EXPECT_FALSE(shell.Frame());
    shell.desktop.QueueAnswer(true);
    // Pressed and released by hand instead of through Click, so that the result of the very frame
    // that handles the release can be checked.
    shell.PointerAt(1000, 18);
    shell.Buttons(true, false);
    shell.Frame();
    shell.Buttons(false, false);
    EXPECT_TRUE(shell.Frame()); // the release runs the exit
}
