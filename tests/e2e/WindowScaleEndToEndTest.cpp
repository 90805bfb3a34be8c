// The whole tool in a scaled window: presses in window pixels reach the picture's widgets, the strip's drag
// moves the window by the pointer's own movement, and the keys change the scale.
#include <gtest/gtest.h>

#include "ShellHarness.h"
#include "ShellSteps.h"
#include "app/SlotMenu.h"
#include "app/StateMachine.h"
#include "app/WindowDrag.h"
#include "editors/EditorPanel.h"
#include "engine/WindowScale.h"

using harness::Attached;
using harness::KeyModifiers;
using harness::Shell;
using harness::slotCentre;

namespace {

int physical(double scale, int logical) {
    return engine::ScaleMapping{scale}.ToPhysical(logical);
}

} // namespace

TEST(WindowScaleEndToEnd, APressInWindowPixelsOpensTheSlotUnderIt) {
    for (double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        Attached attached;
        Shell& shell = attached.shell;
        engine::SetWindowScale(scale);
        ASSERT_EQ(engine::WindowScale(), scale);
        shell.Click(physical(scale, slotCentre(2).x), physical(scale, slotCentre(2).y));
        ASSERT_EQ(shellState.currentState, STATE_EDITING_APP);
        EXPECT_EQ(editorState.editSlot, 2);
        EXPECT_EQ(shellState.mouseX, slotCentre(2).x);
        EXPECT_EQ(shellState.mouseY, slotCentre(2).y);
    }
}

TEST(WindowScaleEndToEnd, ADragAtScaleTwoMovesTheWindowByThePointersMovement) {
    Attached attached;
    Shell& shell = attached.shell;
    engine::SetWindowScale(2);
    shell.desktop.SetWindowRectangle({100, 80, 1024, 600});
    shell.desktop.SetCursorPosition({900, 120});
    // The press is in the strip wherever the window system asks: (800, 40) shows the picture's (400, 20).
    EXPECT_TRUE(engine::DragStartsAt({2}, windowDragAllowedAt, 800, 40));
    EXPECT_FALSE(engine::DragStartsAt({2}, windowDragAllowedAt, 800, 50));
    EXPECT_FALSE(engine::DragStartsAt({2}, windowDragAllowedAt, 1990, 20)); // the close button at (992, 8)

    shell.PointerAt(800, 40);
    shell.Buttons(true, false);
    shell.Frame();
    // The window follows the cursor, so the pointer stays where it is in the window.
    shell.desktop.SetCursorPosition({1020, 190});
    shell.Frame();
    shell.Buttons(false, false);
    shell.Frame();
    ASSERT_FALSE(shell.desktop.WindowMoves().empty());
    EXPECT_EQ(shell.desktop.WindowMoves().back(), (platform::WindowRectangle{220, 150, 1024, 600}));
}

TEST(WindowScaleEndToEnd, NoDragStartsWhileTheMenuTakesThePress) {
    Attached attached;
    Shell& shell = attached.shell;
    shell.RightPress(slotCentre(0).x, slotCentre(0).y);
    ASSERT_TRUE(slotMenu.menuOpen);
    EXPECT_FALSE(windowDragAllowedAt(400, 10));
    shell.Key(HGEK_ESCAPE);
    shell.Frame();
    EXPECT_FALSE(slotMenu.menuOpen);
    EXPECT_TRUE(windowDragAllowedAt(400, 10));
    EXPECT_FALSE(windowDragAllowedAt(400, 25));
    EXPECT_FALSE(windowDragAllowedAt(30, 20)); // the support button at (13, 18) reaches into the strip
}

TEST(WindowScaleEndToEnd, CtrlPlusMinusAndZeroChangeTheScale) {
    Attached attached;
    Shell& shell = attached.shell;
    const struct {
        int key;
        double scale;
    } steps[] = {{HGEK_EQUALS, 1.5}, {HGEK_EQUALS, 2}, {HGEK_MINUS, 1.5}, {HGEK_0, 1}, {HGEK_MINUS, 1}};
    for (const auto& step : steps) {
        shell.Key(step.key, KeyModifiers::Ctrl);
        EXPECT_FALSE(shell.Frame());
        EXPECT_EQ(engine::WindowScale(), step.scale);
    }
    // Without Ctrl the keys do nothing.
    shell.Key(HGEK_EQUALS);
    shell.Frame();
    EXPECT_EQ(engine::WindowScale(), 1);
}
