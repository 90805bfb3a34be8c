// The remapping and Left Handed panels on the whole tool with the simulated controller: a remap written
// into the controller's flash, and the panels saved as pictures for a person to look at.
#include <gtest/gtest.h>

#include "ShellHarness.h"
#include "ShellSteps.h"
#include "app/StateMachine.h"
#include "controller/ConfigImage.h"
#include "core/ByteOrder.h"
#include "editors/EditorPanel.h"

using harness::Attached;
using harness::Shell;
using harness::slotCentre;

namespace {

constexpr int kRemapSlot = 1; // in the default configuration
constexpr int kAInput = 10;
// LT's palette cell and the A target, as the player sees them.
constexpr int kLtCellX = 384 + 13, kLtCellY = 282 + 15;
constexpr int kATargetX = 276 + 9, kATargetY = 460 + 9;

void openSlot(Shell& shell, int slot) {
    shell.Click(slotCentre(slot).x, slotCentre(slot).y);
    ASSERT_EQ(shellState.currentState, STATE_EDITING_APP);
    shell.PointerAt(600, 100); // off every widget, for the pictures
    shell.Frame();
}

} // namespace

TEST(RemapEndToEnd, ARemappedButtonReachesTheControllersFlash) {
    Attached attached;
    Shell& shell = attached.shell;
    openSlot(shell, kRemapSlot);
    shell.SavePicture("remap-at-rest");

    shell.PointerAt(kLtCellX, kLtCellY);
    shell.Buttons(true, false);
    shell.Frame();
    shell.PointerAt(200, 420);
    shell.Frame();
    shell.PointerAt(kATargetX - 2, kATargetY + 3);
    shell.Frame();
    shell.SavePicture("remap-dragging");
    shell.Buttons(false, false);
    shell.Frame();
    shell.PointerAt(600, 100);
    shell.Frame();
    shell.SavePicture("remap-after-remap");

    shell.Click(405, 507); // OK
    ASSERT_EQ(shellState.currentState, STATE_WORKING);
    shell.Click(960, 570); // the write button
    shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }, 50);
    ASSERT_EQ(shellState.currentState, STATE_WORKING);
    EXPECT_FALSE(configState.updatesPending);

    const std::vector<std::uint8_t> flash = shell.controller().Flash(kConfigFlashOffset, kConfigSize);
    const std::size_t record = RemapOffset(kRemapSlot);
    EXPECT_EQ(flash[record + kAInput], 15); // LT
    EXPECT_EQ(core::ReadLe16(flash.data(), record + 24 + 2 * kAInput), 255);
    EXPECT_EQ(flash[record + kAInput + 1], 12); // B keeps its own button
}

TEST(RemapEndToEnd, LeftHandedHelpAndPanelWithOneBoxOn) {
    Attached attached;
    Shell& shell = attached.shell;
    const CellPosition help = harness::paletteCentre(editors::FEATURE_LEFT_HANDED_MODE);
    shell.PointerAt(help.x, help.y);
    shell.Frames(2);
    shell.SavePicture("left-handed-help");
    SetSlotFeatureCode(3, 200 + editors::FEATURE_LEFT_HANDED_MODE);
    configState.controllerConfig[LeftHandedOffset(3)] = 1; // sticks swapped
    openSlot(shell, 3);
    ASSERT_TRUE(editorState.editorChecks[1]->checked);
    shell.SavePicture("left-handed-sticks-on");
}
