// orvix-ctl's commands through its library, against the simulated controller.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <fstream>

#include "controller/ScreenPictures.h"
#include "controller/SettingsBackup.h"
#include "core/ByteOrder.h"
#include "device/Commands.h"
#include "editors/ProfileFile.h"
#include "platform/ControllerLock.h"
#include "tests/cli/CtlFixture.h"

namespace cli_test {
namespace {

using testing::HasSubstr;

// Runs orvix-ctl's commands inside the test process through the fixture's Run and judges them by
// exit status, printed text, and the simulated controller's flash and request log. A test calls
// MakeController first and, where settings matter, ProgramSettings, which writes known settings
// into flash. Run resets the program's global state after each command, so a later command has to
// find what it needs in flash or in a file. The helpers build the flash images to compare with and
// look for writes or erases in the request log. CtlUpgradeTest starts from older firmware, so its
// tests can follow settings across an upgrade.
bool AnyWrite(const sim::SimulatedController& controller) {
    for (const sim::RequestRecord& request : controller.Requests()) {
        if (request.code == device::kCodeWriteFlash || request.code == device::kCodeEraseFlash) {
            return true;
        }
    }
    return false;
}

// The version goes in before SealConfig, so that the seal is made over the final bytes. 0x0233 is
// stored low byte first, as 33 02.
ConfigImage SealedDefaults(int firmwareVersion) {
    ConfigImage image = defaultConfig;
    core::WriteLe16(image.data(), kFirmwareVersionOffset, static_cast<std::uint16_t>(firmwareVersion));
    SealConfig(image);
    return image;
}

// Gives the fixed-size image the same type as FlashImage's result, so that EXPECT_EQ can compare
// the two byte by byte.
std::vector<std::uint8_t> Bytes(const ConfigImage& image) {
    return {image.begin(), image.end()};
}

// The image as it is written for another firmware version.
std::vector<std::uint8_t> ForFirmware(ConfigImage image, int firmwareVersion) {
    // The image is a copy, so the caller's settings keep their old version. Sealing has to be done
    // again after the version changes: settings written under 0x0232 otherwise keep a seal made
    // for that version.
    core::WriteLe16(image.data(), kFirmwareVersionOffset, static_cast<std::uint16_t>(firmwareVersion));
    SealConfig(image);
    return Bytes(image);
}

TEST_F(CtlTest, InfoTellsTheSlotsAndCombosInTextAndJson) {
    MakeController();
    const PlayerSettings settings = ProgramSettings();
    ASSERT_EQ(Run({"info"}), cli::kExitSuccess) << err.str();
    // The text shows the version in decimal: 0x0233 is 2 * 256 + 3 * 16 + 3 = 563.
    EXPECT_THAT(out.str(), HasSubstr("Firmware: 563, up to date"));
    // The text counts slots from 1 while ProgramSettings and the JSON count from 0, so slot index
    // 0 appears here as Slot 1 and index 3 as Slot 4.
    EXPECT_THAT(out.str(), HasSubstr("Slot 1: Rapid Fire, Hold F1 to activate feature, icon colour 3 (red)"));
    EXPECT_THAT(out.str(), HasSubstr("Slot 4: Sniper Mode, Always active, icon colour 12 (pattern 4)"));
    EXPECT_THAT(out.str(), HasSubstr("Combo sequences: 3"));

    ASSERT_EQ(Run({"info", "--json"}), cli::kExitSuccess) << err.str();
    const nlohmann::json info = nlohmann::json::parse(out.str());
    EXPECT_EQ(info["firmwareVersion"], 563);
    EXPECT_EQ(info["firmwareOutOfDate"], false);
    EXPECT_EQ(info["configurationValid"], true);
    ASSERT_EQ(info["slots"].size(), 4u);
    EXPECT_EQ(info["slots"][1]["feature"], "Combo Sequences");
    // ProgramSettings stored kActivationAssignedFlag | 4; the JSON gives the mode alone, without
    // the flag.
    EXPECT_EQ(info["slots"][0]["activationMode"], 4);
    EXPECT_EQ(info["slots"][0]["iconColourName"], "red");
    ASSERT_EQ(info["combos"].size(), 3u);
    for (std::size_t combo = 0; combo < 3; ++combo) {
        // The ids must come back in the order in which they were picked. Of the name, only its
        // being a string is checked.
        EXPECT_EQ(info["combos"][combo]["id"], settings.comboIds[combo]);
        EXPECT_TRUE(info["combos"][combo]["name"].is_string());
    }
}

TEST_F(CtlTest, InfoOnAnOldControllerWithoutValidSettings) {
    sim::ControllerSetup setup;
    // 0x0232 is 562, one below the 563 that counts as up to date. ProgramSettings is not called,
    // so the flash holds no valid settings to describe.
    setup.firmwareVersion = 0x0232;
    MakeController(setup);
    ASSERT_EQ(Run({"info", "--json"}), cli::kExitSuccess) << err.str();
    const nlohmann::json info = nlohmann::json::parse(out.str());
    EXPECT_EQ(info["firmwareOutOfDate"], true);
    EXPECT_EQ(info["configurationValid"], false);
    EXPECT_TRUE(info["slots"].empty());
    // Attaching to a controller with an invalid image puts the defaults in memory and marks the
    // slots as changed. This check makes sure that info does not pass those pending changes on to
    // the controller.
    EXPECT_FALSE(AnyWrite(*controller)) << "info writes nothing, not even the defaults";
}

TEST_F(CtlTest, ListAndAMissingController) {
    MakeController();
    ASSERT_EQ(Run({"list", "--json"}), cli::kExitSuccess);
    const nlohmann::json list = nlohmann::json::parse(out.str());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["path"], sim::kDefaultControllerPath);
    EXPECT_EQ(list[0]["openable"], true);

    port->DenyOpens(sim::kDefaultControllerPath, 100);
    // A controller that cannot be opened is still part of the list, so the command succeeds and
    // gives the reason in its text.
    ASSERT_EQ(Run({"list"}), cli::kExitSuccess);
    EXPECT_THAT(out.str(), HasSubstr("permission denied (install packaging/70-orvix-controller.rules)"));

    controller->Unplug();
    // Unlike list with a refused open, info has nothing to report without a controller and so
    // fails.
    EXPECT_EQ(Run({"info"}), cli::kExitFailure);
    EXPECT_EQ(err.str(), "No controller found\n");
}

TEST_F(CtlTest, BackupThenRestoreThenVerifyIsClean) {
    MakeController();
    const PlayerSettings settings = ProgramSettings();
    const std::string file = Path("settings.orvix-backup");
    ASSERT_EQ(Run({"backup", file}), cli::kExitSuccess) << err.str();

    // Something else written over the settings: the defaults, as a reset would leave them.
    const ConfigImage defaults = SealedDefaults(0x0233);
    controller->LoadFlash(kConfigFlashOffset, defaults.data(), defaults.size());
    // Given a file, verify compares the flash with what restoring that file would write. Failing
    // here shows that the success after the restore comes from the restore.
    EXPECT_EQ(Run({"verify", file}), cli::kExitFailure);

    ASSERT_EQ(Run({"restore", file}), cli::kExitSuccess) << err.str();
    EXPECT_EQ(FlashImage(), Bytes(settings.image));
    const std::vector<std::uint8_t> picture(settings.picture.begin(), settings.picture.end());
    // The picture lies at its own flash offset outside the settings image, so comparing FlashImage
    // alone would miss a picture that was not restored.
    EXPECT_EQ(controller->Flash(kCustomPictureFlashOffset, kCustomPictureBytes), picture);
    EXPECT_EQ(Run({"verify", file}), cli::kExitSuccess) << err.str();
    EXPECT_THAT(out.str(), HasSubstr("The controller holds what the tool writes for " + file));
    EXPECT_EQ(Run({"verify"}), cli::kExitSuccess) << err.str();
}

TEST_F(CtlTest, DamagedAndNewerBackupsAreRefusedBeforeAnythingIsWritten) {
    MakeController();
    ProgramSettings();
    const std::string file = Path("settings.orvix-backup");
    ASSERT_EQ(Run({"backup", file}), cli::kExitSuccess) << err.str();
    std::vector<std::uint8_t> bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The temporary stream is closed at the end of its statement, so the file is complete on disk
    // before a command opens it.
    const auto writeVariant = [&](const std::string& name, std::vector<std::uint8_t> variant) {
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(variant.data()),
                   static_cast<std::streamsize>(variant.size()));
        return Path(name);
    };
    std::vector<std::uint8_t> damaged = bytes;
    // One flipped bit leaves the size as it was, so only the check sum can reveal the damage.
    damaged[5000] ^= 0x10;
    std::vector<std::uint8_t> newer = bytes;
    // The format version is a 16-bit value at offset 8. The check sum is not redone after this
    // change, yet the message must speak of a newer version, so that refusal may not depend on a
    // matching sum.
    core::WriteLe16(newer.data(), 8, kBackupFormatVersion + 1);
    const std::string damagedFile = writeVariant("damaged.orvix-backup", damaged);
    const std::string newerFile = writeVariant("newer.orvix-backup", newer);

    // The backup above has filled the log with reads. Once it is cleared, even a single read by
    // the refused commands would show.
    controller->ClearRequestLog();
    EXPECT_EQ(Run({"restore", damagedFile}), cli::kExitFailure);
    EXPECT_EQ(err.str(), damagedFile + " is damaged: its size or check sum is wrong\n");
    EXPECT_EQ(Run({"restore", newerFile}), cli::kExitFailure);
    EXPECT_EQ(err.str(),
              newerFile +
                  " was saved by a newer version of Orvix Customizer; update this one to restore it\n");
    EXPECT_EQ(Run({"verify", damagedFile}), cli::kExitFailure);
    EXPECT_TRUE(controller->Requests().empty()) << "a refused file never reaches the controller";
}

TEST_F(CtlTest, AWornPageFailsTheWriteAndTheVerifyWithItsRange) {
    MakeController();
    ProgramSettings();
    const std::string file = Path("settings.orvix-backup");
    ASSERT_EQ(Run({"backup", file}), cli::kExitSuccess) << err.str();
    // Slot 2's pictures, second page.
    controller->WearOutPage(SlotPicturesFlashOffset(1) + 0x1000);
    EXPECT_EQ(Run({"restore", file}), cli::kExitFailure);
    // The restore reads back what it wrote, which is how the worn page comes to light. Only the
    // leading digits of the address are matched, and slot index 1 is named as slot 2.
    EXPECT_THAT(err.str(), HasSubstr("what the controller holds differs from what was written at 0x94"));
    EXPECT_THAT(err.str(), HasSubstr("(slot 2 pictures)"));
    // The state was reset after the restore, so verify has to find the difference again from the
    // flash itself.
    EXPECT_EQ(Run({"verify"}), cli::kExitFailure);
    EXPECT_THAT(err.str(), HasSubstr("The controller's flash differs at 0x94"));
    EXPECT_THAT(err.str(), HasSubstr("(slot 2 pictures)"));
}

TEST_F(CtlTest, ApplyWritesAProfileInFull) {
    MakeController();
    ProgramSettings();
    ConfigImage profile = defaultConfig;
    // The byte after the start of a slot's table entry is its feature code. ProgramSettings gave
    // slot index 2 the custom image, so finding auto fire there afterwards shows that the profile
    // was written.
    profile[SlotTableOffset(2) + 1] = static_cast<std::uint8_t>(FeatureCode(FEATURE_AUTO_FIRE));
    const auto bytes = editors::EncodeProfile(profile);
    const std::string file = Path("auto.profile");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_EQ(Run({"apply", file}), cli::kExitSuccess) << err.str();
    EXPECT_EQ(FlashImage()[SlotTableOffset(2) + 1], FeatureCode(FEATURE_AUTO_FIRE));
    EXPECT_EQ(Run({"verify"}), cli::kExitSuccess) << err.str();

    // Four bytes are too few for a whole profile, so the file is refused for its contents although
    // it can be read.
    std::ofstream(Path("short.profile")) << "VOCP";
    EXPECT_EQ(Run({"apply", Path("short.profile")}), cli::kExitFailure);
    EXPECT_EQ(err.str(), "Profile data is not valid!\n");

    // A named pipe nobody writes to is refused at once rather than waited on.
    const std::string pipe = Path("pipe.profile");
    // Opening a pipe for reading normally blocks until a writer opens the other end, so a plain
    // open would hang here. Mode 0600 lets the test's own user read it, which rules out
    // permissions as the cause of the refusal.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    err.str("");
    EXPECT_EQ(Run({"apply", pipe}), cli::kExitFailure);
    EXPECT_EQ(err.str(), std::string(editors::kProfileReadError) + "\n");
}

TEST_F(CtlTest, AnotherHolderOfTheControllerIsNamedAndNothingIsSent) {
    MakeController();
    // Run hands the same kTestLock name to the command, so the two compete for one lock. It is
    // kept in a variable so that it is still held while the command runs.
    const auto window = platform::ControllerLock::Take(kTestLock, "Orvix Customizer");
    ASSERT_TRUE(window.Held());
    controller->ClearRequestLog();
    EXPECT_EQ(Run({"info"}), cli::kExitFailure);
    // The text is matched only up to the process number, which differs from run to run.
    EXPECT_THAT(err.str(), HasSubstr("The controller is in use by Orvix Customizer, process "));
    EXPECT_TRUE(controller->Requests().empty());
}

TEST_F(CtlTest, UsageErrorsAndHelp) {
    MakeController();
    // The entries cover no command, an unknown command, too few and too many files, options that
    // the command does not take, and two answers that contradict each other.
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"frobnicate"},
        {"backup"},
        {"backup", "a", "b"},
        {"info", "--verbose"},
        {"backup", "a", "--json"},
        {"info", "--restore"},
        {"upgrade", "--restore", "--no-restore"},
        {"upgrade"}, // nobody to ask, and no answer given
    };
    for (const auto& arguments : wrong) {
        EXPECT_EQ(Run(arguments), cli::kExitUsage) << testing::PrintToString(arguments);
        EXPECT_THAT(err.str(), HasSubstr("Try 'orvix-ctl --help'."));
    }
    // The command line is judged before the controller is approached, so a wrong call sends no
    // request.
    EXPECT_TRUE(controller->Requests().empty());
    EXPECT_EQ(Run({"--help"}), cli::kExitSuccess);
    EXPECT_THAT(out.str(), HasSubstr("upgrade [--restore | --no-restore]"));
    // Asking for help takes precedence over the missing FILE argument.
    EXPECT_EQ(Run({"restore", "--help"}), cli::kExitSuccess);
    EXPECT_THAT(out.str(), HasSubstr("Usage: orvix-ctl [--demo] restore FILE"));
}

// Starts with a controller on 0x0232 that already holds the player's settings and becomes 0x0233
// when upgraded. MakeController has to run before ProgramSettings, which writes through its port
// and takes the version from the attached controller, so settings.image carries 0x0232.
class CtlUpgradeTest : public CtlTest {
protected:
    void SetUp() override {
        // The base class prepares the test's folder and the instant pauses, which the steps below
        // rely on.
        CtlTest::SetUp();
        sim::ControllerSetup setup;
        setup.firmwareVersion = 0x0232;
        setup.oldFirmwareVersion = 0x0232;
        setup.upgradedFirmwareVersion = 0x0233;
        MakeController(setup);
        settings = ProgramSettings();
    }
    // What was in the controller before the upgrade, kept as the measure for what a restore must
    // bring back.
    PlayerSettings settings;
};

TEST_F(CtlUpgradeTest, RestoreBringsTheSettingsBackOnTheNewFirmware) {
    ASSERT_EQ(Run({"upgrade", "--restore"}), cli::kExitSuccess) << err.str();
    EXPECT_EQ(controller->FirmwareVersion(), 0x0233);
    // The restored image may differ from the old one only in its version and the seal that goes
    // with it.
    EXPECT_EQ(FlashImage(), ForFirmware(settings.image, 0x0233));
    const std::vector<std::uint8_t> picture(settings.picture.begin(), settings.picture.end());
    EXPECT_EQ(controller->Flash(kCustomPictureFlashOffset, kCustomPictureBytes), picture);
    for (std::size_t combo = 0; combo < settings.comboIds.size(); ++combo) {
        // Entry number combo starts at combo * kComboEntrySize, with a 16-bit id at a fixed offset
        // inside it. The vector returned by Flash lives until the end of the full expression, so
        // reading through its pointer is valid here.
        EXPECT_EQ(core::ReadLe16(controller->Flash(kComboFlashOffset, kComboBlockSize).data(),
                                 combo * kComboEntrySize + kComboEntryIdOffset),
                  settings.comboIds[combo]);
    }
    EXPECT_THAT(err.str(), HasSubstr("Settings saved to " + UpgradeBackupFolder() + "/"));
    EXPECT_EQ(Run({"verify"}), cli::kExitSuccess) << err.str();
}

TEST_F(CtlUpgradeTest, ASignedControllerIsResetFirstAndUpgradedWhenItComesBack) {
    // The nine characters are the signature that attachment looks for; the remaining seven bytes
    // are zero. It is loaded after SetUp, so ProgramSettings attached without seeing it.
    std::uint8_t header[16] = {'K', 'O', 'R', 'V', 'A', '_', 'D', 'F', 'U'};
    controller->LoadFlash(0x20000, header, sizeof header);
    ASSERT_EQ(Run({"upgrade", "--restore"}), cli::kExitSuccess) << err.str();
    EXPECT_EQ(controller->ResetCount(), 2) << "the signature's reset, then the new firmware's";
    EXPECT_EQ(controller->FirmwareVersion(), 0x0233);
    EXPECT_EQ(FlashImage(), ForFirmware(settings.image, 0x0233));
}

TEST_F(CtlUpgradeTest, NoRestoreKeepsTheDefaultsAndAnAnswerCanSayTheSame) {
    ASSERT_EQ(Run({"upgrade", "--no-restore"}), cli::kExitSuccess) << err.str();
    // Comparing the whole image shows that none of the player's settings remain, not just that the
    // version is new.
    EXPECT_EQ(FlashImage(), Bytes(SealedDefaults(0x0233)));
    EXPECT_THAT(out.str(), HasSubstr("The controller keeps the default settings"));
}

TEST_F(CtlUpgradeTest, AnsweredQuestionsRestore) {
    // The stream stands in for a person at the terminal. With it, upgrade without an option asks
    // on standard error and reads the reply; without it, the same command is a usage error.
    std::istringstream answers("y\n");
    ASSERT_EQ(Run({"upgrade"}, &answers), cli::kExitSuccess) << err.str();
    EXPECT_THAT(err.str(), HasSubstr("Restore the settings your controller had before the upgrade? [y/n]"));
    EXPECT_EQ(FlashImage(), ForFirmware(settings.image, 0x0233));
}

TEST_F(CtlUpgradeTest, SettingsThatCannotBeSavedStopARestoringUpgrade) {
    // Attachment reads 610 reports (the image, the combo block, the signature); the backup's come after.
    constexpr int kReadDuringBackup = 700;
    // The fault strikes the 700th flash read from here. Attachment uses up 610, so the controller
    // attaches normally and the 90th read of the backup gets no reply.
    controller->FailNextRequest(device::kCodeReadFlash, sim::Fault::NoReply, kReadDuringBackup);
    // SetUp has written the settings into flash, and AnyWrite would count those writes if they
    // stayed in the log.
    controller->ClearRequestLog();
    EXPECT_EQ(Run({"upgrade", "--restore"}), cli::kExitFailure);
    EXPECT_THAT(err.str(), HasSubstr("Your settings could not be saved before the upgrade"));
    EXPECT_FALSE(AnyWrite(*controller));
    EXPECT_EQ(controller->FirmwareVersion(), 0x0232);

    // Declined when asked: nothing is erased either.
    controller->FailNextRequest(device::kCodeReadFlash, sim::Fault::NoReply, kReadDuringBackup);
    // The fault is spent on one request, so it is set again before each run. Answering n ends this
    // run as a failure, whereas --no-restore below upgrades despite the same lost read.
    std::istringstream no("n\n");
    EXPECT_EQ(Run({"upgrade"}, &no), cli::kExitFailure);
    EXPECT_FALSE(AnyWrite(*controller));

    // Without the settings wanted back the upgrade goes on.
    controller->FailNextRequest(device::kCodeReadFlash, sim::Fault::NoReply, kReadDuringBackup);
    EXPECT_EQ(Run({"upgrade", "--no-restore"}), cli::kExitSuccess) << err.str();
    EXPECT_EQ(controller->FirmwareVersion(), 0x0233);
    EXPECT_EQ(FlashImage(), Bytes(SealedDefaults(0x0233)));
}

} // namespace
} // namespace cli_test
