// The simple editors on the whole tool with the simulated controller: an edit in a panel, OK, the write
// button, and the new bytes in the controller's flash after the quick write.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "ShellHarness.h"
#include "ShellSteps.h"
#include "app/StateMachine.h"
#include "controller/ConfigImage.h"

using harness::Attached;
using harness::Shell;
using harness::slotCentre;

namespace {

struct EditorEdit {
    const char* name;
    int slot; // holding the feature in the default configuration
    std::function<void(Shell&)> edit;
    std::size_t record;
    std::vector<std::uint8_t> written;
};

// Knob centres: x = 160 + the knob's pixel, y = the track's top + 8.
const EditorEdit kEdits[] = {
    {"Rapid Fire",
     2,
     [](Shell& shell) {
         shell.Click(24 + 22, 296 + 24);  // A
         shell.Click(124 + 22, 404 + 24); // RT
         shell.Drag(254, 480, 380, 480);  // rate 3 to the right end
     },
     RapidFireOffset(2),
     {7, 2, 2, 0, 0x02, 0x10}},
    {"Sniper Mode",
     0,
     [](Shell& shell) {
         // Left Y-Axis from the middle to 44 pixels: 199, the single-precision scale truncating.
         shell.Drag(270, 370, 204, 370);
     },
     AxisScaleOffset(0),
     {100, 39, 100, 100, 100, 100}},
    {"Low Recoil",
     3,
     [](Shell& shell) {
         shell.Drag(380, 455, 160, 455); // the right motor from full strength to none
     },
     LowRecoilOffset(3),
     {100, 0}},
};

} // namespace

TEST(EditorsEndToEnd, AnEditConfirmedAndWrittenReachesTheControllersFlash) {
    Attached attached;
    Shell& shell = attached.shell;
    for (const EditorEdit& e : kEdits) {
        SCOPED_TRACE(e.name);
        shell.Click(slotCentre(e.slot).x, slotCentre(e.slot).y);
        ASSERT_EQ(shellState.currentState, STATE_EDITING_APP);
        e.edit(shell);
        shell.Click(405, 507); // OK
        ASSERT_EQ(shellState.currentState, STATE_WORKING);
        ASSERT_TRUE(configState.updatesPending);

        shell.Click(960, 570); // the write button
        EXPECT_FALSE(configState.updatesPending);
        ASSERT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }, 10));
        EXPECT_FALSE(shellState.quickWriteRequested);
        const std::vector<std::uint8_t> flash =
            shell.controller().Flash(kConfigFlashOffset + static_cast<std::uint32_t>(e.record),
                                     static_cast<std::uint32_t>(e.written.size()));
        EXPECT_EQ(flash, e.written);
        ConfigImage sealed = configState.controllerConfig;
        SealConfig(sealed);
        EXPECT_EQ(shell.controller().Flash(kConfigFlashOffset, kConfigSize),
                  std::vector<std::uint8_t>(sealed.begin(), sealed.end()));
    }
}
