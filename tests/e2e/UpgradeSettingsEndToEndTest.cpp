// The window tool's firmware upgrade with the player's settings: saved before, offered back after.
#include <gtest/gtest.h>

#include <filesystem>

#include "ShellHarness.h"
#include "ShellSteps.h"
#include "app/StateMachine.h"
#include "app/UpgradeSettings.h"
#include "controller/Attachment.h"
#include "controller/ComboBlock.h"
#include "controller/ConfigImage.h"
#include "controller/ExpectedFlash.h"
#include "controller/SettingsBackup.h"
#include "core/ByteOrder.h"
#include "device/Commands.h"
#include "online/ComboLibrary.h"

namespace {

using harness::Shell;
using harness::ShellSetup;

constexpr int kOldFirmware = 0x0232;
constexpr const char* kUpgradeQuestion =
    "The firmware version on your controller is out of date\n \nWould you like to upgrade it now?\n \n";

// What the player had on the old firmware: non-default slots, three combos, a picture.
struct OldSettings {
    ConfigImage image{};
    ComboSelection selection;
    std::array<std::uint8_t, kCustomPictureBytes> picture{};
};

class UpgradeSettingsEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        ShellSetup setup;
        setup.pluggedAtStart = false;
        setup.factoryConfiguration = false;
        setup.controller.firmwareVersion = kOldFirmware;
        setup.controller.oldFirmwareVersion = kOldFirmware;
        setup.controller.upgradedFirmwareVersion = bundledFirmwareVersion;
        shell = std::make_unique<Shell>(setup);
        ProgramOldSettings();
    }

    // Programs the flash as the tool wrote it on the old firmware, with the library the tool loaded.
    void ProgramOldSettings() {
        old.image = defaultConfig;
        core::WriteLe16(old.image.data(), kFirmwareVersionOffset, kOldFirmware);
        old.image[SlotTableOffset(0) + 1] = static_cast<std::uint8_t>(FeatureCode(FEATURE_COMBO_SEQUENCES));
        old.image[SlotTableOffset(1) + 1] = static_cast<std::uint8_t>(FeatureCode(FEATURE_CUSTOM_IMAGE));
        old.image[SlotTableOffset(2) + 1] = static_cast<std::uint8_t>(FeatureCode(FEATURE_AUTO_FIRE));
        old.image[ActivationOffset(2)] = kActivationAssignedFlag | 5;
        core::WriteLe32(old.image.data(), IconColourOffset(2), 7);
        SealConfig(old.image);
        for (int game = 0; game < 3; ++game) {
            old.selection.selectedIds[old.selection.selectedCount++] =
                comboLibrary.games.at(static_cast<std::size_t>(game)).combos.at(0).id;
        }
        ASSERT_TRUE(ResolveSelectedCombos(old.selection));
        for (std::size_t i = 0; i < old.picture.size(); ++i) {
            old.picture[i] = static_cast<std::uint8_t>(i * 5 + 1);
        }
        for (const FlashArea& area : ExpectedFlash(old.image, old.selection, &old.picture)) {
            shell->controller().LoadFlash(area.offset, area.bytes.data(), area.bytes.size());
        }
    }

    // Plugs the controller, accepts the upgrade, lets the controller come back, and answers the restore
    // question.
    void Upgrade(bool restore) {
        shell->desktop.QueueAnswer(true);
        shell->desktop.QueueAnswer(restore);
        shell->Plug();
        ASSERT_TRUE(
            shell->FramesUntil([] { return shellState.currentState == STATE_FIRMWARE_FINAL_NOTIFICATION; }));
        shell->CompleteReset();
        ASSERT_TRUE(shell->FramesUntil([this] {
            return shellState.currentState == STATE_WORKING &&
                   shell->desktop.Count(kRestoreSettingsQuestion) == 1 && !workerReport.writerBusy;
        }));
        shell->Frames(3);
        EXPECT_EQ(shell->desktop.Count(kUpgradeQuestion), 1);
        EXPECT_FALSE(shellState.fatalErrorExit);
        EXPECT_EQ(shell->controller().FirmwareVersion(), bundledFirmwareVersion);
    }

    std::vector<std::uint8_t> Flash(std::uint32_t offset, std::size_t length) {
        return shell->controller().Flash(offset, static_cast<std::uint32_t>(length));
    }

    std::unique_ptr<Shell> shell;
    OldSettings old;
};

TEST_F(UpgradeSettingsEndToEnd, YesBringsTheOldSettingsCombosAndPictureOntoTheNewFirmware) {
    Upgrade(true);
    ConfigImage expected = old.image;
    core::WriteLe16(expected.data(), kFirmwareVersionOffset, bundledFirmwareVersion);
    SealConfig(expected);
    EXPECT_EQ(Flash(kConfigFlashOffset, kConfigSize),
              std::vector<std::uint8_t>(expected.begin(), expected.end()));
    ComboSelection built = old.selection;
    buildComboBlock(built);
    EXPECT_EQ(Flash(kComboFlashOffset, kComboBlockSize),
              std::vector<std::uint8_t>(built.comboBlock.begin(), built.comboBlock.end()));
    EXPECT_EQ(Flash(kCustomPictureFlashOffset, kCustomPictureBytes),
              std::vector<std::uint8_t>(old.picture.begin(), old.picture.end()));
    // Everything the tool writes for those settings, pictures and combo names included.
    const FlashAreas areas = ExpectedFlash(expected, built, &old.picture);
    for (const FlashArea& area : areas) {
        EXPECT_EQ(Flash(area.offset, area.bytes.size()), area.bytes) << FlashAreaName(area.offset);
    }
    // The screen shows them too, as after an attachment.
    EXPECT_EQ(SlotFeatureCode(2), FeatureCode(FEATURE_AUTO_FIRE));
    EXPECT_TRUE(harness::logged("Restoring the settings saved before the upgrade"));
    // The backup stays in the folder for later.
    EXPECT_FALSE(std::filesystem::is_empty(UpgradeBackupFolder()));
}

TEST_F(UpgradeSettingsEndToEnd, NoKeepsTheDefaults) {
    Upgrade(false);
    EXPECT_EQ(Flash(kConfigFlashOffset, kConfigSize), harness::SealedDefaultImage());
    EXPECT_EQ(SlotFeatureCode(0), defaultConfig[SlotTableOffset(0) + 1]);
}

TEST(UpgradeSettingsScreen, TheProgressScreenSaysTheSettingsAreBeingSaved) {
    ShellSetup setup;
    setup.controller.firmwareVersion = kOldFirmware;
    setup.controller.oldFirmwareVersion = kOldFirmware;
    // At the pace of a real connection the settings take some three seconds to read.
    setup.controller.timingModel = true;
    Shell shell(setup);
    shell.desktop.QueueAnswer(true);
    ASSERT_TRUE(shell.FramesUntil([] { return workerReport.progressPercent >= 19; }, 100000));
    EXPECT_EQ(shellState.currentState, STATE_FIRMWARE_INITIALISE);
    EXPECT_STREQ(workerReport.titleLine.load(), "Saving your settings before the upgrade");
    shell.Frame();
    shell.SavePicture("e2e-saving-settings");
    // The bar: 4 pixels a percent from x 312 at y 327.
    EXPECT_EQ(shell.Pixel(313, 330), 0xFF00BE00u);
    shell.Unplug();
}

TEST_F(UpgradeSettingsEndToEnd, UnsavedSettingsAreAskedAboutBeforeAnythingIsErased) {
    // Attachment reads 610 reports; the backup's reads come after them.
    shell->controller().FailNextRequest(device::kCodeReadFlash, sim::Fault::NoReply, 700);
    shell->desktop.QueueAnswer(true);  // upgrade
    shell->desktop.QueueAnswer(false); // not without the settings
    shell->Plug();
    ASSERT_TRUE(shell->FramesUntil([this] { return shell->desktop.Count(kUpgradeQuestion) == 2; }, 2000));
    EXPECT_TRUE(harness::logged(kSettingsNotSaved));
    // Declining the upgrade question again ends the program, as it always does; nothing was erased.
    EXPECT_EQ(shell->controller().FirmwareVersion(), kOldFirmware);
    EXPECT_EQ(Flash(kConfigFlashOffset, kConfigSize),
              std::vector<std::uint8_t>(old.image.begin(), old.image.end()));
}

} // namespace
