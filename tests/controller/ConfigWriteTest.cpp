// The quick write against the simulated controller.
#include "controller/ConfigWrite.h"

#include <gtest/gtest.h>

#include "AttachmentTestFixture.h"
#include "device/Commands.h"

namespace {

// Checks that QuickWrite seals the image in memory, erases the flash page and writes the image,
// and that it clears the change flags whether or not this works. SetUp stores a valid
// configuration before attaching, so that the link comes up with one to read. The request log and
// the clock are cleared only after attaching, so the counts and pauses the tests see belong to the
// write alone. If the attach fails, the assertion in SetUp keeps the test body from running.
class QuickWriteTest : public SimulatedControllerTest {
protected:
    void SetUp() override {
        SimulatedControllerTest::SetUp();
        LoadValidConfig(0x0233);
        AttachController(nullptr);
        ASSERT_TRUE(controllerStatus.controllerPresent);
        controller->ClearRequestLog();
        core::ResetClock();
        core::SetInstantPauses(true);
        configState.featureDataChanged = true;
        configState.slotDataChanged[2] = true;
    }
};

TEST_F(QuickWriteTest, WritesTheSealedImage) {
    // What the image in memory holds besides the edit must not reach the controller as it is.
    controller->LoadFlash(kConfigFlashOffset + 2048, std::vector<std::uint8_t>(16, 0).data(), 16);
    configState.controllerConfig[AxisScaleOffset(0)] = 55;
    // Both words hold values that sealing has to replace: 0x460C must arrive as 0x060C, and 0x1234
    // as 0.
    core::WriteLe16(configState.controllerConfig.data(), kSizeAndFlagsOffset, 0x460C);
    core::WriteLe16(configState.controllerConfig.data(), kClearedWordOffset, 0x1234);
    EXPECT_TRUE(QuickWrite());

    ConfigImage written{};
    const auto flash = controller->Flash(kConfigFlashOffset, kConfigSize);
    std::copy(flash.begin(), flash.end(), written.begin());
    EXPECT_EQ(written[AxisScaleOffset(0)], 55);
    EXPECT_EQ(core::ReadLe16(written.data(), kSizeAndFlagsOffset), 0x060C);
    EXPECT_EQ(core::ReadLe16(written.data(), kClearedWordOffset), 0);
    EXPECT_TRUE(ValidateConfig(written, 0x0233));
    // The page was erased first: without it, the bits of what lay there before would still show.
    EXPECT_EQ(controller->Flash(kConfigFlashOffset + 2048, 16), std::vector<std::uint8_t>(16, 0xFF));

    EXPECT_EQ(RequestsWithCode(device::kCodeEraseFlash), 1);
    EXPECT_EQ(RequestsWithCode(device::kCodeWriteFlash), 97);
    EXPECT_EQ(controller->Requests().back().code, device::kCodeGetFirmwareVersion);
    // The pauses are added up without being waited for, so this checks the total the write asked
    // for.
    EXPECT_EQ(core::RequestedPauseMilliseconds(), 500);
    EXPECT_FALSE(configState.featureDataChanged);
    EXPECT_FALSE(configState.slotDataChanged[2]);
}

TEST_F(QuickWriteTest, FailuresStillClearTheChangeFlags) {
    struct Case {
        std::uint8_t code;
        sim::Fault fault;
    };
    for (const Case& test : {Case{device::kCodeEraseFlash, sim::Fault::EraseFailure},
                             Case{device::kCodeWriteFlash, sim::Fault::WrongCode}}) {
        SCOPED_TRACE(test.code);
        // Set again in each round, because the failed write before has already cleared them. A
        // caller therefore has to go by the return value, not the flags, to learn that the edits
        // were not stored.
        configState.featureDataChanged = true;
        configState.slotDataChanged[1] = true;
        // In the second case the erase succeeds and the failure comes only once writing has begun.
        controller->FailNextRequest(test.code, test.fault);
        EXPECT_FALSE(QuickWrite());
        EXPECT_FALSE(configState.featureDataChanged);
        EXPECT_FALSE(configState.slotDataChanged[1]);
    }
    DetachController();
    EXPECT_FALSE(QuickWrite());
}

} // namespace
