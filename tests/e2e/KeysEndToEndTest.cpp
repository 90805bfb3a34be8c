// Escape and Enter on the whole tool: an open menu or panel is closed before the tool asks to leave, Enter
// confirms a panel.
#include <gtest/gtest.h>

#include "ShellHarness.h"
#include "ShellSteps.h"
#include "app/SlotMenu.h"
#include "app/StateMachine.h"
#include "controller/ConfigImage.h"
#include "editors/EditorPanel.h"

using harness::Attached;
using harness::Shell;
using harness::slotCentre;

namespace {

// Opens the first slot's Rapid Fire panel and ticks its first button.
void openAndTick(Shell& shell) {
    shell.Click(slotCentre(0).x, slotCentre(0).y);
    ASSERT_EQ(shellState.currentState, STATE_EDITING_APP);
    shell.Click(editorState.editorChecks[0]->x + 4, editorState.editorChecks[0]->y + 4);
    shell.PointerAt(700, 200);
}

void press(Shell& shell, int key) {
    shell.Key(key);
    shell.Frame();
}

} // namespace

TEST(KeysEndToEnd, EscapeClosesThePanelAsCancelAndEnterAsOk) {
    Attached attached;
    Shell& shell = attached.shell;
    SetSlotFeatureCode(0, FeatureCode(editors::FEATURE_RAPID_FIRE));
    const ConfigImage before = configState.controllerConfig;
    openAndTick(shell);
    press(shell, HGEK_ESCAPE);
    EXPECT_EQ(shellState.currentState, STATE_WORKING);
    EXPECT_FALSE(editorState.editorPanel);
    EXPECT_EQ(configState.controllerConfig, before);
    EXPECT_FALSE(configState.updatesPending);
    EXPECT_TRUE(shell.desktop.Messages().empty()); // no question to leave

    openAndTick(shell);
    press(shell, HGEK_ENTER);
    EXPECT_EQ(shellState.currentState, STATE_WORKING);
    EXPECT_FALSE(editorState.editorPanel);
    EXPECT_NE(configState.controllerConfig, before);
    EXPECT_TRUE(configState.updatesPending);
}

TEST(KeysEndToEnd, EscapeClosesTheMenuFirstThenAsksToLeave) {
    Attached attached;
    Shell& shell = attached.shell;
    shell.PointerAt(slotCentre(1).x, slotCentre(1).y);
    shell.Buttons(false, true);
    shell.Frame();
    ASSERT_TRUE(slotMenu.menuOpen);
    press(shell, HGEK_ESCAPE); // the right button is still held
    EXPECT_FALSE(slotMenu.menuOpen);
    shell.Frame();
    EXPECT_FALSE(slotMenu.menuOpen) << "the held press must not open it again";
    shell.Buttons(false, false);
    shell.Frame();

    configState.updatesPending = true;
    shell.desktop.QueueAnswer(false);
    press(shell, HGEK_ESCAPE);
    EXPECT_EQ(shell.desktop.Count("Controller updates not saved\nAre you sure you want to exit?"), 1);
    shell.desktop.QueueAnswer(true);
    shell.Key(HGEK_ESCAPE);
    EXPECT_TRUE(shell.Frame()); // the tool ends
}

TEST(KeysEndToEnd, EnterOnTheMainScreenDoesNothing) {
    Attached attached;
    Shell& shell = attached.shell;
    const ConfigImage before = configState.controllerConfig;
    press(shell, HGEK_ENTER);
    EXPECT_EQ(shellState.currentState, STATE_WORKING);
    EXPECT_EQ(configState.controllerConfig, before);
}
