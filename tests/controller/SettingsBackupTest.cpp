// The settings backup file: what it keeps, what it refuses, and the upgrade backups folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "controller/ComboSelection.h"
#include "controller/ConfigImage.h"
#include "controller/SettingsBackup.h"
#include "core/ByteOrder.h"

namespace {

namespace fs = std::filesystem;

// Saves a filled backup and reads it back, damages encoded bytes in several ways to see how the
// decoder answers, fills the upgrade folder past its limit, and loads a backup into the controller
// state. All tests start from the same filled backup, so a field lost on the way shows as a
// difference. XDG_STATE_HOME steers the folders: the fixture reads it to place its own, and one
// test changes it during its saves.
SettingsBackup SaneBackup() {
    SettingsBackup backup;
    backup.firmwareVersion = 0x0232;
    backup.savedAt = 1'797'000'000;
    backup.image = defaultConfig;
    for (std::size_t i = 0; i < backup.customPicture.size(); ++i) {
        // The cast wraps at 256, so entry 19 is 247 and entry 20 is 4. As 13 is odd, all 256
        // values occur before the pattern repeats.
        backup.customPicture[i] = static_cast<std::uint8_t>(i * 13);
    }
    backup.comboBlock.fill(0x5A);
    return backup;
}

class SettingsBackupTest : public testing::Test {
protected:
    void SetUp() override {
        // Each test its own folder: the tests of a file run side by side.
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        // XDG_STATE_HOME must be set before the tests start, as a path cannot be made from a null
        // pointer.
        folder = fs::path(std::getenv("XDG_STATE_HOME")) / ("settings-backup-test-" + test);
        // Files left by an earlier run would upset the count of kept backups.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    fs::path folder;
};

TEST_F(SettingsBackupTest, ASavedBackupLoadsBackAsItWas) {
    const SettingsBackup backup = SaneBackup();
    const std::string path = (folder / "kept.orvix-backup").string();
    ASSERT_TRUE(SaveSettingsBackup(path, backup));
    // The file has one fixed size, which is why a byte more or less counts as damage.
    EXPECT_EQ(fs::file_size(path), kBackupFileSize);
    SettingsBackup loaded;
    ASSERT_EQ(LoadSettingsBackup(path, loaded), BackupRead::Read);
    EXPECT_EQ(loaded.firmwareVersion, backup.firmwareVersion);
    EXPECT_EQ(loaded.savedAt, backup.savedAt);
    EXPECT_EQ(loaded.image, backup.image);
    EXPECT_EQ(loaded.comboBlock, backup.comboBlock);
    EXPECT_EQ(loaded.customPicture, backup.customPicture);
}

// The magic and the format version are judged before the length and the check sum. The
// newer-format cases do not renew the check sum, yet must not be reported as damaged.
TEST_F(SettingsBackupTest, DamagedNewerAndForeignFilesAreRefused) {
    const std::vector<std::uint8_t> good = EncodeSettingsBackup(SaneBackup());
    struct Case {
        const char* name;
        void (*damage)(std::vector<std::uint8_t>&);
        BackupRead expected;
    };
    const Case cases[] = {
        {"one bit of the picture flipped", [](auto& bytes) { bytes[30000] ^= 0x01; }, BackupRead::Damaged},
        {"the check sum flipped", [](auto& bytes) { bytes.back() ^= 0x80; }, BackupRead::Damaged},
        {"cut short", [](auto& bytes) { bytes.resize(bytes.size() - 1); }, BackupRead::Damaged},
        {"one byte longer", [](auto& bytes) { bytes.push_back(0); }, BackupRead::Damaged},
        {"a newer format", [](auto& bytes) { core::WriteLe16(bytes.data(), 8, kBackupFormatVersion + 1); },
         BackupRead::NewerFormat},
        {"a newer, longer format",
         [](auto& bytes) {
             core::WriteLe16(bytes.data(), 8, kBackupFormatVersion + 1);
             // A newer format may have another size, so the length must not decide first.
             bytes.resize(bytes.size() + 100);
         },
         BackupRead::NewerFormat},
        {"another magic", [](auto& bytes) { bytes[0] = 'X'; }, BackupRead::NotABackup},
        {"empty", [](auto& bytes) { bytes.clear(); }, BackupRead::NotABackup},
    };
    for (const Case& test : cases) {
        // A fresh copy for each case keeps the damages from adding up.
        std::vector<std::uint8_t> bytes = good;
        test.damage(bytes);
        SettingsBackup loaded;
        EXPECT_EQ(DecodeSettingsBackup(bytes, loaded), test.expected) << test.name;
    }
    EXPECT_EQ(
        BackupReadMessage(BackupRead::NewerFormat, "old.orvix-backup"),
        "old.orvix-backup was saved by a newer version of Orvix Customizer; update this one to restore it");
    SettingsBackup loaded;
    EXPECT_EQ(LoadSettingsBackup((folder / "missing").string(), loaded), BackupRead::Unreadable);
}

// Twelve saves a minute apart and one more make 13, so with ten kept saved[0] to saved[2] must go.
TEST_F(SettingsBackupTest, TheUpgradeFolderKeepsTheNewestTen) {
    setenv("XDG_STATE_HOME", folder.c_str(), 1);
    SettingsBackup backup = SaneBackup();
    std::vector<std::string> saved;
    for (int i = 0; i < 12; ++i) {
        backup.savedAt += 60;
        saved.push_back(SaveUpgradeBackup(backup));
        ASSERT_FALSE(saved.back().empty());
    }
    // Two in the same second are both kept.
    saved.push_back(SaveUpgradeBackup(backup));
    // Both carry the same savedAt, so only a different name keeps the second from replacing the
    // first.
    ASSERT_NE(saved.back(), saved[11]);
    // The fixture put the folder directly below the state home, so its parent restores the value
    // that later set-ups read.
    setenv("XDG_STATE_HOME", folder.parent_path().c_str(), 1);

    int present = 0;
    for (const auto& entry : fs::directory_iterator(folder / "orvix-customizer" / "backups")) {
        present += entry.path().extension() == ".orvix-backup";
    }
    EXPECT_EQ(present, kUpgradeBackupsKept);
    EXPECT_FALSE(fs::exists(saved[0]));
    EXPECT_FALSE(fs::exists(saved[2]));
    EXPECT_TRUE(fs::exists(saved[3]));
    EXPECT_TRUE(fs::exists(saved[12]));
}

TEST_F(SettingsBackupTest, WritingABackupMakesItsImageFitTheFirmwareAndMarksEverySlot) {
    SettingsBackup backup = SaneBackup();
    SetSlotFeatureCode(0, 200);
    backup.image = configState.controllerConfig = defaultConfig;
    // Code 200 makes slot 0 the Combo Sequences slot, without which the sequence in the block
    // would not be selected.
    backup.image[SlotTableOffset(0) + 1] = 200;
    // Directory entry 0: a sequence of id 7.
    backup.comboBlock.fill(0);
    core::WriteLe16(backup.comboBlock.data(), kComboEntryIdOffset, 7);
    LoadBackupForWriting(backup, 0x0233);
    EXPECT_EQ(core::ReadLe16(configState.controllerConfig.data(), kFirmwareVersionOffset), 0x0233);
    EXPECT_EQ(comboSelection.selectedCount, 1);
    EXPECT_EQ(comboSelection.selectedIds[0], 7u);
    EXPECT_EQ(pictureState.customPictureBuffer, backup.customPicture);
    EXPECT_TRUE(configState.featureDataChanged);
    // Only slot 0 was changed from the default, yet the slots equal to it must be marked too.
    for (const auto& changed : configState.slotDataChanged) {
        EXPECT_TRUE(changed);
    }
    // Without a Combo Sequences slot the block's sequences are not part of the settings.
    backup.image = defaultConfig;
    // The block still holds id 7, so the count must fall from 1 to 0 because of the missing slot
    // alone.
    LoadBackupForWriting(backup, 0x0233);
    EXPECT_EQ(comboSelection.selectedCount, 0);
}

} // namespace
