// A backup of the controller's settings: everything the tool writes that it cannot rebuild (the
// configuration image, the combo block and the custom picture), read from the controller and kept in a
// file of its own format, and written back with a full update.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "controller/ComboSelection.h"
#include "controller/ConfigImage.h"
#include "controller/CustomPicture.h"
#include "device/ControllerLink.h"

// What the player is asked around a firmware upgrade, in the window and on the command line alike.
inline constexpr const char* kRestoreSettingsQuestion =
    "Restore the settings your controller had before the upgrade?";
inline constexpr const char* kSettingsNotSaved = "Your settings could not be saved before the upgrade";

// The file, little-endian throughout:
//
//   offset  size   field
//   0       8      magic "ORVIXSET"
//   8       2      format version, kBackupFormatVersion
//   10      2      header size, 32
//   12      4      payload size, 50700
//   16      2      firmware version the controller reported when it was read
//   18      2      0
//   20      8      when it was read: seconds since 1970-01-01 UTC
//   28      4      0
//   32      1548   the configuration image as the controller's flash held it
//   1580    8192   the combo block
//   9772    40960  the custom picture
//   50732   4      CRC-32 (polynomial 0xEDB88320, initial 0, no final inversion) of bytes 0 to 50731
//
// A reader refuses a file whose format version is above its own before looking any further.
inline constexpr char kBackupMagic[] = "ORVIXSET";
inline constexpr std::uint16_t kBackupFormatVersion = 1;
inline constexpr std::size_t kBackupHeaderSize = 32;
inline constexpr std::size_t kBackupPayloadSize = kConfigSize + kComboBlockSize + kCustomPictureBytes;
inline constexpr std::size_t kBackupFileSize = kBackupHeaderSize + kBackupPayloadSize + 4;
static_assert(kBackupFileSize == 50736);

struct SettingsBackup {
    int firmwareVersion = 0;
    std::int64_t savedAt = 0;
    ConfigImage image{};
    std::array<std::uint8_t, kComboBlockSize> comboBlock{};
    std::array<std::uint8_t, kCustomPictureBytes> customPicture{};
};

// Reads the three areas; false when a read failed. progress, when given, goes from 0 to 100.
bool ReadSettingsBackup(device::ControllerLink& link, int firmwareVersion, SettingsBackup& backup,
                        std::atomic<int>* progress = nullptr);

// The image passes the checks attachment makes, for the firmware the controller ran when it was read: an
// image the tool would have replaced by the defaults holds no settings to give back.
bool BackupImageValid(const SettingsBackup& backup);

std::vector<std::uint8_t> EncodeSettingsBackup(const SettingsBackup& backup);
enum class BackupRead { Read, Unreadable, NotABackup, Damaged, NewerFormat };
BackupRead DecodeSettingsBackup(const std::vector<std::uint8_t>& bytes, SettingsBackup& backup);
// What a refused file is told as, with its path.
std::string BackupReadMessage(BackupRead result, const std::string& path);

bool SaveSettingsBackup(const std::string& path, const SettingsBackup& backup);
BackupRead LoadSettingsBackup(const std::string& path, SettingsBackup& backup);

// Where the backups taken before firmware upgrades are kept: $XDG_STATE_HOME/orvix-customizer/backups/.
std::string UpgradeBackupFolder();
inline constexpr int kUpgradeBackupsKept = 10;
// Saves the backup there, named by its date and time, and removes all but the newest kUpgradeBackupsKept;
// the file's path, or an empty text when it could not be saved.
std::string SaveUpgradeBackup(const SettingsBackup& backup);

// Puts the backup where a full update writes from, as the controller running firmwareVersion will read
// it: the image made for that version, the combo selection from its block, the custom picture, and every
// slot to be written.
void LoadBackupForWriting(const SettingsBackup& backup, int firmwareVersion);
