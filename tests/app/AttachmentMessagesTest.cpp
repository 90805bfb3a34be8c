// What attachment reports, told to the player by the shell: the refused radio state and the replaced image.
#include <gtest/gtest.h>

#include "ShellHarness.h"
#include "app/StateMachine.h"
#include "controller/ConfigImage.h"
#include "device/Commands.h"

namespace {

// Starts the shell with the controller unplugged, prepares a fault or a configuration that is not
// the factory one, then plugs it in and checks the error box and the state that follow within a
// few frames.
harness::ShellSetup unpluggedController(bool factoryConfiguration) {
    harness::ShellSetup setup;
    setup.pluggedAtStart = false;
    setup.factoryConfiguration = factoryConfiguration;
    return setup;
}

} // namespace

TEST(AttachmentMessages, RefusedRadioStateIsShownAndTheToolKeepsWaiting) {
    harness::Shell shell(unpluggedController(true));
    // Must be set before Plug(), because the attachment sends the request in the frames after it.
    // WrongCode still carries the write out and spoils just the code byte of the reply.
    shell.controller().FailNextRequest(device::kCodeWriteRadioState, sim::Fault::WrongCode);
    shell.Plug();
    shell.Frames(2);
    EXPECT_EQ(shell.desktop.Texts(platform::MessageKind::Error),
              std::vector<std::string>{"WriteRadioState : FAIL"});
    EXPECT_EQ(shellState.currentState, STATE_WAITING);
}

TEST(AttachmentMessages, AnInvalidImageIsShownBeforeTheScreenFadesIn) {
    harness::Shell shell(unpluggedController(false));
    shell.Plug();
    shell.Frames(2);
    EXPECT_EQ(shell.desktop.Texts(platform::MessageKind::Error),
              std::vector<std::string>{"CONTROLLER DATA NOT VALID - RESETING!"});
    EXPECT_EQ(configState.controllerConfig, defaultConfig);
    EXPECT_TRUE(shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }, 100));
}
