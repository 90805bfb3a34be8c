// The main screen's input on the headless tool: presses on slots and palette cells, the information panel.
#include <gtest/gtest.h>

#include "ShellHarness.h"
#include "ShellSteps.h"
#include "app/MainScreen.h"
#include "app/SlotMenu.h"
#include "controller/ConfigImage.h"
#include "core/SharedState.h"
#include "editors/EditorPanel.h"

using harness::Attached;
using harness::Shell;
using harness::slotCentre;

TEST(MainScreen, HeldPressOnASlotThatCannotBeEditedShowsTheMessageOncePerPress) {
    Attached attached;
    Shell& shell = attached.shell;
    SetSlotFeatureCode(2, 210);
    for (int press = 1; press <= 2; ++press) {
        shell.PointerAt(slotCentre(2).x, slotCentre(2).y);
        shell.Buttons(true, false);
        shell.Frames(5);
        shell.Buttons(false, false);
        shell.Frame();
        EXPECT_EQ(shell.desktop.Count("Unknown app type"), press);
        EXPECT_EQ(shell.desktop.boxes.back().kind, harness::TestDesktop::BoxKind::Plain);
        EXPECT_EQ(currentState, STATE_WORKING);
        EXPECT_FALSE(editorPanel);
        EXPECT_TRUE(commandPanel->enabled);
    }
}
