// The whole tool on the headless engine with the simulated controller: plugging, the main screen, the
// slot menu, writes into the controller's flash, removal, and the firmware upgrade.
#include <gtest/gtest.h>

#include <cstring>

#include "ShellHarness.h"
#include "ShellSteps.h"
#include "app/MainScreen.h"
#include "app/SlotMenu.h"
#include "app/StateMachine.h"
#include "controller/Attachment.h"
#include "controller/ConfigImage.h"
#include "core/Log.h"
#include "core/SharedState.h"
#include "device/Commands.h"
#include "editors/EditorPanel.h"
#include "editors/ScreenFonts.h"

using editors::FeatureId;
using harness::Attached;
using harness::chooseMenuItem;
using harness::logged;
using harness::menuRowTop;
using harness::paletteCentre;
using harness::Shell;
using harness::ShellSetup;
using harness::slotCentre;

namespace {

// Each test drives the tool as a user would, by moving the pointer, pressing buttons, or plugging
// and unplugging the simulated controller, and then lets frames run, because the tool acts on
// input within a frame. Results are read from the shared state objects, the recorded message
// boxes, the drawn pixels and the controller's flash. Edits gather in the configuration in memory,
// with flags for what changed, until the write button sends them; those flags decide between the
// quick write and the full update. Answers to questions are queued before the frame that asks
// them. Tests that begin on the main screen use the attached shell, and the others plug the
// controller in themselves to watch the attachment or prepare the flash first.
constexpr int kFadeFrames = 30;

// Reads the simulated flash itself, so a comparison shows what arrived there and not what the tool
// believes it wrote.
std::vector<std::uint8_t> flashImage(Shell& shell) {
    return shell.controller().Flash(kConfigFlashOffset, kConfigSize);
}

// The flash receives a sealed image, while an edited one in memory need not be sealed. Sealing a
// copy makes the two comparable and leaves the live configuration untouched.
std::vector<std::uint8_t> sealedCopyOfMemory() {
    ConfigImage image = configState.controllerConfig;
    SealConfig(image);
    return {image.begin(), image.end()};
}

} // namespace

TEST(EndToEnd, ConnectPromptThenPlugFadesInWithTheDefaultSlots) {
    ShellSetup setup;
    setup.pluggedAtStart = false;
    Shell shell(setup);
    shell.Frames(3);
    EXPECT_EQ(shellState.currentState, STATE_WAITING);
    // The fade counts how far the controller is hidden: 1.0 with none attached, falling to 0.0
    // once the main screen is fully shown.
    EXPECT_EQ(stateMachine.controllerFade, 1.0);
    shell.SavePicture("e2e-waiting");

    // The waiting screen stands still: nothing more was presented after its first frame.
    EXPECT_EQ(hgeGetHeadless()->PresentedFrames(), 1);

    shell.Plug();
    shell.Frames(2); // the notice starts the attachment, the next frame acts on it
    EXPECT_TRUE(controllerStatus.controllerPresent);
    EXPECT_EQ(shellState.currentState, STATE_CONTROLLER_TWEEN_IN);
    // With the two frames above this makes 30, and the fade is still running; the 31st frame ends
    // it. The first of them only started the attachment, which leaves 30 for the fade itself.
    shell.Frames(kFadeFrames - 2);
    EXPECT_EQ(shellState.currentState, STATE_CONTROLLER_TWEEN_IN);
    EXPECT_GT(stateMachine.controllerFade, 0.0);
    shell.Frame();
    EXPECT_EQ(shellState.currentState, STATE_WORKING);
    EXPECT_EQ(stateMachine.controllerFade, 0.0);
    const int presented = hgeGetHeadless()->PresentedFrames();
    // Steps of the fade that round to the same alpha as the one before present nothing, yet the fade
    // still took its frames.
    EXPECT_GT(presented, 1 + kFadeFrames / 2);
    // The count includes the one picture of the waiting screen, so with 30 fade frames it must lie
    // between 17 and 31.
    EXPECT_LE(presented, 1 + kFadeFrames);
    shell.Frames(5);
    EXPECT_EQ(hgeGetHeadless()->PresentedFrames(), presented);
    // A code is the feature's number plus 200. Slot 1, with 204, is the Button Remapping slot that
    // the menu test further down relies on.
    const int expectedCodes[4] = {201, 204, 202, 203};
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(SlotFeatureCode(slot), expectedCodes[slot]);
    }
    shell.Frame();
    shell.SavePicture("e2e-main-screen");
}

TEST(EndToEnd, DraggingFeaturesOntoSlots) {
    Attached attached;
    Shell& shell = attached.shell;
    for (int slot = 0; slot < 4; ++slot) {
        // Starts from values a drop has to clear, or the checks below would pass without it. 0x73
        // is 0x60 + 0x10 + mode 3; the drop takes away the 0x60 and the mode, which leaves 0x10.
        SetSlotActivation(slot, 0x73);
        SetSlotIconColour(slot, 5);
        const CellPosition from = paletteCentre(editors::FEATURE_RAPID_FIRE);
        shell.PointerAt(from.x, from.y);
        shell.Buttons(true, false);
        // Press, move and release each get a frame of their own, because the drag begins in the
        // frame that sees the press and the drop happens in the one that sees the release.
        shell.Frame();
        EXPECT_TRUE(mainScreen.featureDrag);
        shell.PointerAt(slotCentre(slot).x, slotCentre(slot).y);
        shell.Frame();
        if (slot == 3) {
            shell.SavePicture("e2e-drag-in-progress");
        }
        shell.Buttons(false, false);
        shell.Frame();
        EXPECT_FALSE(mainScreen.featureDrag);
        EXPECT_EQ(SlotFeatureCode(slot), FeatureCode(editors::FEATURE_RAPID_FIRE));
        EXPECT_EQ(SlotActivation(slot), 0x10); // mode 0, reverse-Y bits cleared, bit 4 set
        EXPECT_EQ(SlotIconColour(slot), 0u);
        EXPECT_TRUE(configState.slotDataChanged[slot]);
    }
    EXPECT_TRUE(configState.updatesPending);
    EXPECT_TRUE(configState.featureDataChanged);

    const CellPosition image = paletteCentre(editors::FEATURE_CUSTOM_IMAGE);
    shell.Drag(image.x, image.y, slotCentre(0).x, slotCentre(0).y);
    EXPECT_EQ(SlotFeatureCode(0), FeatureCode(editors::FEATURE_CUSTOM_IMAGE));
    // This second drop is refused: with the custom image already in slot 0, slot 1 keeps the Rapid
    // Fire it got in the loop.
    shell.Drag(image.x, image.y, slotCentre(1).x, slotCentre(1).y);
    EXPECT_EQ(SlotFeatureCode(1), FeatureCode(editors::FEATURE_RAPID_FIRE));

    // Dropped beside the slots: nothing changes.
    const ConfigImage before = configState.controllerConfig;
    shell.Drag(image.x, image.y, 300, 300);
    EXPECT_EQ(configState.controllerConfig, before);
}

TEST(EndToEnd, TooltipFirstDrawnOnTheSixtySecondFrame) {
    Attached attached;
    Shell& shell = attached.shell;
    const CellPosition at = paletteCentre(editors::FEATURE_SNIPER_MODE);
    shell.PointerAt(at.x, at.y);
    // The box is the text's width plus 22, centred on the pointer and 25 pixels below it. A text
    // 80 pixels wide gives 102, so the box would start 51 pixels left of the pointer.
    const int w = static_cast<int>(editors::smallFont->GetStringWidth("Sniper Mode", true)) + 22;
    const int left = at.x - (w >> 1);
    const int top = at.y + 25;
    // The frames in which the pointer rests draw the same picture and present nothing; they count all
    // the same.
    shell.Frame();
    const int presented = hgeGetHeadless()->PresentedFrames();
    // One frame has already run with the pointer at rest, so these bring the count to 61 with no
    // tooltip yet, and the next is the sixty-second.
    shell.Frames(60);
    EXPECT_EQ(hgeGetHeadless()->PresentedFrames(), presented);
    EXPECT_NE(shell.Pixel(left + 1, top + 1), 0xFF303030u);
    shell.Frame();
    EXPECT_EQ(hgeGetHeadless()->PresentedFrames(), presented + 1);
    EXPECT_EQ(shell.Pixel(left + 1, top + 1), 0xFF303030u);
    // The corner pixel belongs to the black border, while the one diagonally inside it, checked
    // before, shows the grey fill.
    EXPECT_EQ(shell.Pixel(left, top), 0xFF000000u);
    shell.SavePicture("e2e-tooltip");
}

TEST(EndToEnd, SlotMenusDisableWhatTheFeatureCannotDo) {
    Attached attached;
    Shell& shell = attached.shell;
    shell.RightPress(slotCentre(1).x, slotCentre(1).y); // Button Remapping
    ASSERT_TRUE(slotMenu.menuOpen);
    EXPECT_STREQ(slotMenu.menuItems[0].text, "Button Remapping");
    // Remapping keeps rows 4, 7 and 10 usable and greys 5 and 8. Row 5 serves below as the grey
    // item to click.
    const MenuItemType remapTypes[] = {slotMenu.menuItems[4].type, slotMenu.menuItems[5].type,
                                       slotMenu.menuItems[7].type, slotMenu.menuItems[8].type,
                                       slotMenu.menuItems[10].type};
    EXPECT_EQ(remapTypes[0], MENU_COMMAND);
    EXPECT_EQ(remapTypes[1], MENU_DISABLED);
    EXPECT_EQ(remapTypes[2], MENU_COMMAND);
    EXPECT_EQ(remapTypes[3], MENU_DISABLED);
    EXPECT_EQ(remapTypes[4], MENU_COMMAND);
    // A click on a grey item keeps the menu open; one beside the menu closes it without an action.
    const std::uint8_t activation = SlotActivation(1);
    shell.Click(slotMenu.menuX + 30, menuRowTop(5) + 5);
    EXPECT_TRUE(slotMenu.menuOpen);
    EXPECT_EQ(SlotActivation(1), activation);
    shell.Click(slotMenu.menuX - 20, menuRowTop(5) + 5);
    EXPECT_FALSE(slotMenu.menuOpen);

    const CellPosition combos = paletteCentre(editors::FEATURE_COMBO_SEQUENCES);
    shell.Drag(combos.x, combos.y, slotCentre(2).x, slotCentre(2).y);
    shell.RightPress(slotCentre(2).x, slotCentre(2).y);
    ASSERT_TRUE(slotMenu.menuOpen);
    // Combos lose all four of these rows, so of the activation modes only "Not active" in row 2
    // and "Always active" in row 10 can still be chosen.
    for (int item : {4, 5, 7, 8}) {
        EXPECT_EQ(slotMenu.menuItems[item].type, MENU_DISABLED) << item;
    }
    EXPECT_EQ(slotMenu.menuItems[2].type, MENU_COMMAND);
    EXPECT_EQ(slotMenu.menuItems[10].type, MENU_COMMAND);
}

TEST(EndToEnd, ActivationModesKeepTheOtherBits) {
    Attached attached;
    Shell& shell = attached.shell;
    SetSlotActivation(0, 0x73);
    chooseMenuItem(shell, 0, 8); // "Hold F2 to activate feature"
    EXPECT_FALSE(slotMenu.menuOpen);
    // Only the mode in the low bits changes: 0x73 holds mode 3, and this choice makes it 5, giving
    // 0x75. "Not active" is mode 0 and leaves 0x70, so the upper bits survive both choices.
    EXPECT_EQ(SlotActivation(0), 0x75);
    chooseMenuItem(shell, 0, 2); // "Not active"
    EXPECT_EQ(SlotActivation(0), 0x70);
    EXPECT_TRUE(configState.updatesPending);
    EXPECT_FALSE(configState.featureDataChanged); // a mode alone leaves the next write a quick write
}

TEST(EndToEnd, MenuNearTheCornerAndThePickerNearTheRightEdge) {
    Attached attached;
    Shell& shell = attached.shell;
    // A slot square moved to the corner shows where the menu would go there.
    mainScreen.slotHitSquares[3] = {960, 540, 54, 54};
    // Opened by a direct call at a point inside the moved square. The menu is pushed back to end
    // at 1019 and 595, which is 5 pixels short of the right and bottom edges of the 1024 by 600
    // screen.
    ASSERT_TRUE(openSlotMenu(1000, 590));
    EXPECT_EQ(slotMenu.menuX + slotMenu.menuWidth, 1019);
    EXPECT_EQ(slotMenu.menuY + slotMenu.menuHeight, 595);
    closeSlotMenu();
    // Puts the moved square back, since the steps below aim at the slots' usual places.
    placeSlotHitSquares();

    shell.RightPress(slotCentre(1).x, slotCentre(1).y);
    shell.PointerAt(slotMenu.menuX + 30, menuRowTop(12) + 5); // "Adjust icon color"
    shell.Frame();
    ASSERT_TRUE(slotMenu.pickerOpen);
    EXPECT_EQ(slotMenu.pickerX, 723);
    EXPECT_EQ(slotMenu.pickerY, menuRowTop(12) - 4);
    EXPECT_EQ(slotMenu.pickerHeight, 72);
    // Into the picker across the menu: it stays open; a swatch of the bottom row is picked.
    shell.PointerAt(slotMenu.pickerX + 6 + 32 * 4 + 10, slotMenu.pickerY + 50);
    shell.Frame();
    // Swatches lie 32 pixels apart after an inset of 6, so an offset of 6 + 32 * 4 + 10 falls in
    // column 4. A row holds nine, so column 4 of the second row is 9 + 4 = 13.
    EXPECT_EQ(slotMenu.hoveredSwatch, 13);
    shell.SavePicture("e2e-context-menu-picker");
    shell.Click(slotMenu.pickerX + 6 + 32 * 4 + 10, slotMenu.pickerY + 50);
    EXPECT_FALSE(slotMenu.menuOpen);
    EXPECT_EQ(SlotIconColour(1), 13u);
    EXPECT_TRUE(configState.featureDataChanged);
    EXPECT_TRUE(configState.slotDataChanged[1]);
    // Only the slot whose colour was picked is marked; a mark on another slot would mean the
    // change was charged to the wrong one.
    EXPECT_FALSE(configState.slotDataChanged[0]);
}

TEST(EndToEnd, ThePressThatClosesTheMenuReachesNothingUntilReleased) {
    Attached attached;
    Shell& shell = attached.shell;
    for (const bool leftOfTheMenu : {true, false}) {
        SCOPED_TRACE(leftOfTheMenu ? "left of the menu" : "right of the menu");
        shell.RightPress(slotCentre(0).x, slotCentre(0).y);
        ASSERT_TRUE(slotMenu.menuOpen);
        const ConfigImage before = configState.controllerConfig;
        const auto window = shell.desktop.GetWindowRectangle();
        // A press in the top strip can drag the window, so the number of moves so far is kept to
        // show that this press never does.
        const std::size_t moves = shell.desktop.WindowMoves().size();
        shell.PointerAt(leftOfTheMenu ? slotMenu.menuX - 20 : slotMenu.menuX + slotMenu.menuWidth + 20,
                        slotMenu.menuY + 40);
        shell.Buttons(true, false);
        shell.Frame();
        EXPECT_FALSE(slotMenu.menuOpen);
        // The state machine is also stepped directly: it must return 1 for as long as the press
        // that closed the menu is held, wherever the pointer goes.
        EXPECT_EQ(stepStateMachine(), 1);
        // Held over a palette cell, then in the top strip while the cursor moves.
        const CellPosition cell = paletteCentre(editors::FEATURE_RAPID_FIRE);
        shell.PointerAt(cell.x, cell.y);
        shell.Frames(2);
        EXPECT_EQ(stepStateMachine(), 1);
        for (int step = 0; step < 4; ++step) {
            // The desktop cursor travels 10 pixels right and 2 down per step while the pointer
            // stays in the strip, which is the movement a window drag would follow.
            shell.desktop.SetCursorPosition({window.left + 300 + 10 * step, window.top + 10 + 2 * step});
            shell.PointerAt(300, 10);
            shell.Frame();
            EXPECT_EQ(stepStateMachine(), 1);
        }
        EXPECT_FALSE(mainScreen.featureDrag);
        EXPECT_EQ(shell.desktop.WindowMoves().size(), moves);
        // The release belongs to the same press, so it must not drop a feature, open a panel or
        // move the window either.
        shell.Buttons(false, false);
        shell.Frame();
        EXPECT_FALSE(mainScreen.featureDrag);
        EXPECT_FALSE(slotMenu.menuOpen);
        EXPECT_EQ(shellState.currentState, STATE_WORKING);
        EXPECT_EQ(configState.controllerConfig, before);
        EXPECT_EQ(shell.desktop.WindowMoves().size(), moves);
    }
}

TEST(EndToEnd, QuickWriteForAModeChange) {
    Attached attached;
    Shell& shell = attached.shell;
    // A mode change sets no feature data flag, and that is what makes the write below a quick one.
    chooseMenuItem(shell, 3, 10); // "Always active"
    shell.Click(960, 570);        // the write button
    EXPECT_FALSE(configState.updatesPending);
    shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }, 10);
    EXPECT_EQ(shellState.currentState, STATE_WORKING);
    EXPECT_FALSE(shellState.quickWriteRequested);
    EXPECT_EQ(flashImage(shell), sealedCopyOfMemory());
    // "Always active" is mode 3, and bit 4 is kept from the default, so the byte in the flash is
    // 0x10 + 3.
    EXPECT_EQ(shell.controller().Flash(kConfigFlashOffset, kConfigSize)[ActivationOffset(3)], 0x13);
}

TEST(EndToEnd, FullUpdateAfterASwatchOrADrop) {
    // A new icon colour and a new feature both set the feature data flag, so either must lead to
    // the full update.
    for (const bool bySwatch : {true, false}) {
        SCOPED_TRACE(bySwatch ? "swatch" : "drop");
        Attached attached;
        Shell& shell = attached.shell;
        if (bySwatch) {
            shell.RightPress(slotCentre(0).x, slotCentre(0).y);
            shell.PointerAt(slotMenu.menuX + 30, menuRowTop(12) + 5);
            shell.Frame();
            shell.Click(slotMenu.pickerX + 6 + 10, slotMenu.pickerY + 10); // swatch 0
        } else {
            const CellPosition from = paletteCentre(editors::FEATURE_AUTO_FIRE);
            shell.Drag(from.x, from.y, slotCentre(2).x, slotCentre(2).y);
        }
        ASSERT_TRUE(configState.featureDataChanged);
        shell.Click(960, 570);
        const AppState writing = shellState.currentState;
        // Either state will do, because the frames run by the click may already have taken the
        // machine from starting the write to waiting for it.
        EXPECT_TRUE(writing == STATE_FLASH_WRITE_START || writing == STATE_FLASH_WRITE_WAIT) << writing;
        // Escape is refused while the writer runs.
        shell.Key(HGEK_ESCAPE);
        EXPECT_FALSE(shell.Frame());
        // One picture is enough for both rounds, and it is worth taking only once the machine is
        // waiting for the writer.
        if (shellState.currentState == STATE_FLASH_WRITE_WAIT && !bySwatch) {
            shell.SavePicture("e2e-progress-full-update");
        }
        ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }));
        EXPECT_FALSE(configState.featureDataChanged);
        EXPECT_FALSE(shellState.fatalErrorExit);
        // Compared only after the return to the main screen, when the writer has finished; an
        // earlier look could catch a half-written image.
        EXPECT_EQ(flashImage(shell), sealedCopyOfMemory());
    }
}

TEST(EndToEnd, ResetQuestion) {
    Attached attached;
    Shell& shell = attached.shell;
    // Written straight into memory, which sets no pending flag. The check after the first answer
    // can therefore show that No changes neither the configuration nor the flag.
    SetSlotFeatureCode(0, FeatureCode(editors::FEATURE_AUTO_FIRE));
    const ConfigImage edited = configState.controllerConfig;
    // Answers are used in the order they are queued: No for the first click, Yes for the second.
    shell.desktop.QueueAnswer(false);
    shell.desktop.QueueAnswer(true);
    shell.Click(890, 570); // the reset button
    const auto messages = shell.desktop.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Reset Profile Data To Default Setting?");
    EXPECT_EQ(configState.controllerConfig, edited);
    EXPECT_FALSE(configState.updatesPending);
    shell.Click(890, 570);
    // The defaults are in memory but not yet in the flash, so the pending flag is set and every
    // slot is marked for the next write.
    EXPECT_EQ(configState.controllerConfig, defaultConfig);
    EXPECT_TRUE(configState.updatesPending);
    EXPECT_TRUE(configState.featureDataChanged);
    for (const auto& changed : configState.slotDataChanged) {
        EXPECT_TRUE(changed);
    }
}

TEST(EndToEnd, UnplugWhileEditingWithUpdatesPending) {
    Attached attached;
    Shell& shell = attached.shell;
    // The drop leaves an unsaved change, and the click then opens the slot's panel, so the removal
    // meets both at once.
    const CellPosition from = paletteCentre(editors::FEATURE_LOW_RECOIL);
    shell.Drag(from.x, from.y, slotCentre(0).x, slotCentre(0).y);
    shell.Click(slotCentre(0).x, slotCentre(0).y);
    ASSERT_EQ(shellState.currentState, STATE_EDITING_APP);
    ASSERT_TRUE(editorState.editorPanel);
    shell.Unplug();
    shell.Frame();
    EXPECT_EQ(shell.desktop.Count("WARNING : CONTROLLER UPDATES LOST!"), 1);
    EXPECT_TRUE(logged("WARNING : CONTROLLER UPDATES LOST!"));
    // The flag outlives the removal, and so does the fade to the waiting screen. It is cleared
    // only when the controller is plugged back in and its own configuration is read.
    EXPECT_TRUE(configState.updatesPending);
    EXPECT_FALSE(editorState.editorPanel);
    EXPECT_EQ(shellState.currentState, STATE_CONTROLLER_TWEEN_OUT);
    shell.Frames(kFadeFrames);
    EXPECT_EQ(shellState.currentState, STATE_WAITING);
    // Plugging back shows what the controller holds.
    shell.Plug();
    shell.Frames(2);
    EXPECT_FALSE(configState.updatesPending);
    EXPECT_EQ(shellState.currentState, STATE_CONTROLLER_TWEEN_IN);
}

namespace {

// The simulated controller reports 0x0232 until it has been upgraded and 0x0233 afterwards, so the
// first attachment finds it out of date and the later one does not. Tests that must prepare its
// flash turn off the plug at start, because attachment reads the flash.
ShellSetup outdatedController() {
    ShellSetup setup;
    setup.controller.firmwareVersion = 0x0232;
    setup.controller.oldFirmwareVersion = 0x0232;
    setup.controller.upgradedFirmwareVersion = 0x0233;
    setup.pluggedAtStart = true;
    return setup;
}

// Places nine letters followed by seven zero bytes directly in the simulated flash. This is no
// request from the tool, so it neither uses up an armed fault nor counts as a write. It has to
// come before the plug for attachment to find it.
void signFlash(Shell& shell) {
    std::uint8_t header[16] = {};
    std::memcpy(header, "KORVA_DFU", 9);
    shell.controller().LoadFlash(0x20000, header, sizeof header);
}

} // namespace

TEST(EndToEnd, FirmwareUpgradeWithAndWithoutTheSignature) {
    for (const bool withSignature : {false, true}) {
        SCOPED_TRACE(withSignature ? "signed" : "unsigned");
        ShellSetup setup = outdatedController();
        setup.pluggedAtStart = false;
        Shell shell(setup);
        if (withSignature) {
            signFlash(shell);
        }
        shell.Plug();
        // Queued before the frames run, because the second of them asks the question and needs its
        // answer at once.
        shell.desktop.QueueAnswer(true);
        shell.Frames(2); // attaches, then asks
        EXPECT_EQ(shell.desktop.Count("The firmware version on your controller is out of date\n \nWould you "
                                      "like to upgrade it now?\n \n"),
                  1);
        EXPECT_EQ(controllerStatus.signaturePresent, withSignature);
        if (withSignature) {
            // The signature is cleared and the controller reset; it comes back and the worker starts.
            ASSERT_TRUE(shell.FramesUntil([] { return !controllerStatus.controllerPresent; }, 100));
            EXPECT_EQ(shellState.currentState, STATE_FIRMWARE_UPDATE);
            // The Yes must survive the reset: this flag lets the returning controller go on to the
            // upgrade without a second question.
            EXPECT_TRUE(controllerStatus.autoUpgradeOnAttach);
            shell.CompleteReset();
            shell.Frame();
            EXPECT_TRUE(logged("Auto update activated"));
        }
        ASSERT_TRUE(
            shell.FramesUntil([] { return shellState.currentState == STATE_FIRMWARE_FINAL_NOTIFICATION; }));
        // The upgrade itself ends in another reset, which the test completes as well; only then
        // does the controller return with its new version.
        shell.CompleteReset();
        ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }));
        shell.Frames(5);
        EXPECT_EQ(shell.desktop.Count("Your controller had been updated to the latest version.\n \n"), 1);
        EXPECT_TRUE(logged("Your controller had been updated to the latest version.\n \n"));
        EXPECT_EQ(controllerStatus.controllerFirmwareVersion, 0x0233);
        // The upgrade replaces the configuration with the defaults. Here memory holds them sealed,
        // unlike after the reset button, so the expected image is sealed too.
        EXPECT_EQ(configState.controllerConfig, [] {
            ConfigImage sealed = defaultConfig;
            SealConfig(sealed);
            return sealed;
        }());
        EXPECT_EQ(flashImage(shell), harness::SealedDefaultImage());
        EXPECT_FALSE(shellState.fatalErrorExit);
    }
}

TEST(EndToEnd, FailedFirmwareWorkerShowsItsReasonThenTheErrorPicture) {
    Shell shell(outdatedController());
    // Armed before the first frame. The controller is plugged in from the start, so the
    // attachment, the question and the upgrade all follow from running frames.
    shell.controller().FailNextRequest(device::kCodeEraseFlash, sim::Fault::EraseFailure);
    shell.desktop.QueueAnswer(true);
    ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_UPDATE_ERROR; }));
    EXPECT_STREQ(workerReport.statusLine.load(), "Erasing flash failed");
    EXPECT_TRUE(logged("Erasing flash failed"));
    EXPECT_TRUE(workerReport.firmwareWorkerRunning);
    shell.Frame();
    shell.SavePicture("e2e-update-error");
    // The way out: Escape ends the program.
    shell.Key(HGEK_ESCAPE);
    EXPECT_TRUE(shell.Frame());
}

TEST(EndToEnd, FailedSignatureClearGoesToTheErrorPicture) {
    ShellSetup setup = outdatedController();
    setup.pluggedAtStart = false;
    Shell shell(setup);
    signFlash(shell);
    // Attachment writes nothing, so the first flash write is the signature's.
    shell.controller().FailNextRequest(device::kCodeWriteFlash, sim::Fault::NoReply);
    shell.desktop.QueueAnswer(true);
    shell.Plug();
    shell.Frames(2);
    // Guards the set-up: without a signature there would be nothing to clear, and the armed fault
    // would strike a write of the firmware instead.
    ASSERT_TRUE(controllerStatus.signaturePresent);
    ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_UPDATE_ERROR; }, 20));
    EXPECT_STREQ(workerReport.statusLine.load(), "ID clear - flash write error");
    // The close button works on the error picture.
    shell.Click(1000, 18);
    EXPECT_TRUE(shell.Frame());
}
