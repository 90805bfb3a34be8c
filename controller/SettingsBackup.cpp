// Reading the settings from the controller, the backup file, the upgrade backups folder, and putting a
// backup where the full update writes from.
#include "controller/SettingsBackup.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "controller/ComboSelection.h"
#include "core/ByteOrder.h"
#include "core/Crc32.h"
#include "core/Log.h"
#include "device/Commands.h"
#include "engine/EngineCore.h"

namespace {

// sizeof counts the closing zero of the literal, so one is taken off: 9 - 1 = 8 bytes, which end
// just where the format version begins.
constexpr std::size_t kMagicLength = sizeof kBackupMagic - 1;
constexpr std::size_t kFormatVersionOffset = 8;
constexpr std::size_t kHeaderSizeOffset = 10;
constexpr std::size_t kPayloadSizeOffset = 12;
// A place in the backup file. kFirmwareVersionOffset, used in LoadBackupForWriting, is the place
// inside the configuration image instead; the two must not be swapped.
constexpr std::size_t kFirmwareVersionField = 16;
constexpr std::size_t kSavedAtOffset = 20;
constexpr std::size_t kImageOffset = kBackupHeaderSize;
// Each area starts where the one before it ends: 32 + 1548 = 1580, + 8192 = 9772, + 40960 = 50732
// for the check sum. A change to one size moves all that follow, and the assertion below then
// fails unless the header's total agrees.
constexpr std::size_t kComboBlockOffset = kImageOffset + kConfigSize;
constexpr std::size_t kCustomPictureOffset = kComboBlockOffset + kComboBlockSize;
constexpr std::size_t kChecksumField = kCustomPictureOffset + kCustomPictureBytes;
static_assert(kChecksumField + 4 == kBackupFileSize);

constexpr const char* kBackupExtension = ".orvix-backup";

// Low half first. Going through an unsigned value keeps the bit pattern of a negative time, which
// ReadLe64 turns back into the same number.
void WriteLe64(std::uint8_t* buffer, std::size_t offset, std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    core::WriteLe32(buffer, offset, static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
    core::WriteLe32(buffer, offset + 4, static_cast<std::uint32_t>(bits >> 32));
}

std::int64_t ReadLe64(const std::uint8_t* buffer, std::size_t offset) {
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(core::ReadLe32(buffer, offset)) |
                                     (static_cast<std::uint64_t>(core::ReadLe32(buffer, offset + 4)) << 32));
}

// Local time with the year first and fields of fixed width, so comparing two stamps as text
// compares their clock times. SaveUpgradeBackup depends on this order when it picks the files to
// remove.
std::string TimeStamp(std::int64_t seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

} // namespace

// Fills backup in place, so after false it holds a mix of new and earlier bytes and must not be
// used. The progress then stays at the last share reached.
bool ReadSettingsBackup(device::ControllerLink& link, int firmwareVersion, SettingsBackup& backup,
                        std::atomic<int>* progress) {
    const auto show = [progress](int percent) {
        if (progress) {
            *progress = percent;
        }
    };
    backup.firmwareVersion = firmwareVersion;
    backup.savedAt =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // The three areas page by page, so the share read can be shown as it grows.
    struct Area {
        std::uint32_t offset;
        std::uint8_t* destination;
        std::uint32_t length;
    };
    const Area areas[] = {{kConfigFlashOffset, backup.image.data(), kConfigSize},
                          {kComboFlashOffset, backup.comboBlock.data(), kComboBlockSize},
                          {kCustomPictureFlashOffset, backup.customPicture.data(), kCustomPictureBytes}};
    constexpr std::uint32_t kTotal = kConfigSize + kComboBlockSize + kCustomPictureBytes;
    std::uint32_t done = 0;
    show(0);
    for (const Area& area : areas) {
        for (std::uint32_t at = 0; at < area.length; at += device::kFlashPageSize) {
            // The last page of an area is cut to what remains, so a read never runs past the end
            // of the destination array.
            const std::uint32_t length = std::min(device::kFlashPageSize, area.length - at);
            if (!device::ReadFlash(link, area.offset + at, area.destination + at, length)) {
                return false;
            }
            done += length;
            // Counted over all three areas together: after the image it stands at 1548 * 100 /
            // 50700 = 3, after the combo block at 9740 * 100 / 50700 = 19, and at 100 only once
            // the last page is in.
            show(static_cast<int>(static_cast<std::uint64_t>(done) * 100 / kTotal));
        }
    }
    return true;
}

bool BackupImageValid(const SettingsBackup& backup) {
    // The check works on a copy, so the backup keeps the bytes that were read whatever
    // ValidateConfig does to its argument.
    ConfigImage image = backup.image;
    return ValidateConfig(image, backup.firmwareVersion);
}

std::vector<std::uint8_t> EncodeSettingsBackup(const SettingsBackup& backup) {
    // Starting from zeros gives the unused header bytes, 18 to 19 and 28 to 31, their required 0.
    std::vector<std::uint8_t> bytes(kBackupFileSize, 0);
    std::memcpy(bytes.data(), kBackupMagic, kMagicLength);
    core::WriteLe16(bytes.data(), kFormatVersionOffset, kBackupFormatVersion);
    core::WriteLe16(bytes.data(), kHeaderSizeOffset, kBackupHeaderSize);
    core::WriteLe32(bytes.data(), kPayloadSizeOffset, kBackupPayloadSize);
    core::WriteLe16(bytes.data(), kFirmwareVersionField, static_cast<std::uint16_t>(backup.firmwareVersion));
    WriteLe64(bytes.data(), kSavedAtOffset, backup.savedAt);
    std::copy(backup.image.begin(), backup.image.end(), bytes.begin() + kImageOffset);
    std::copy(backup.comboBlock.begin(), backup.comboBlock.end(), bytes.begin() + kComboBlockOffset);
    std::copy(backup.customPicture.begin(), backup.customPicture.end(), bytes.begin() + kCustomPictureOffset);
    // Has to come last: the sum covers the header and all three areas, so a byte changed after it
    // would make the file read as Damaged.
    core::WriteLe32(bytes.data(), kChecksumField, core::Crc32(bytes.data(), kChecksumField));
    return bytes;
}

// Leaves backup untouched unless the result is Read, since every check comes before the first
// copy.
BackupRead DecodeSettingsBackup(const std::vector<std::uint8_t>& bytes, SettingsBackup& backup) {
    if (bytes.size() < kBackupHeaderSize || std::memcmp(bytes.data(), kBackupMagic, kMagicLength) != 0) {
        return BackupRead::NotABackup;
    }
    // Tested before the size, as another format may have another length: a version 2 file of 60000
    // bytes is reported as NewerFormat, not as Damaged.
    if (core::ReadLe16(bytes.data(), kFormatVersionOffset) > kBackupFormatVersion) {
        return BackupRead::NewerFormat;
    }
    // The size must stay the first test. It ends the chain for a short file before the check sum
    // at 50732 is read beyond the buffer.
    if (bytes.size() != kBackupFileSize ||
        core::ReadLe16(bytes.data(), kHeaderSizeOffset) != kBackupHeaderSize ||
        core::ReadLe32(bytes.data(), kPayloadSizeOffset) != kBackupPayloadSize ||
        core::ReadLe32(bytes.data(), kChecksumField) != core::Crc32(bytes.data(), kChecksumField)) {
        return BackupRead::Damaged;
    }
    backup.firmwareVersion = core::ReadLe16(bytes.data(), kFirmwareVersionField);
    backup.savedAt = ReadLe64(bytes.data(), kSavedAtOffset);
    std::copy_n(bytes.begin() + kImageOffset, kConfigSize, backup.image.begin());
    std::copy_n(bytes.begin() + kComboBlockOffset, kComboBlockSize, backup.comboBlock.begin());
    std::copy_n(bytes.begin() + kCustomPictureOffset, kCustomPictureBytes, backup.customPicture.begin());
    return BackupRead::Read;
}

std::string BackupReadMessage(BackupRead result, const std::string& path) {
    switch (result) {
    case BackupRead::Read:
        return "";
    case BackupRead::Unreadable:
        return path + " cannot be read";
    case BackupRead::NotABackup:
        return path + " is not a settings backup";
    case BackupRead::Damaged:
        return path + " is damaged: its size or check sum is wrong";
    case BackupRead::NewerFormat:
        return path + " was saved by a newer version of Orvix Customizer; update this one to restore it";
    }
    return "";
}

bool SaveSettingsBackup(const std::string& path, const SettingsBackup& backup) {
    const std::vector<std::uint8_t> bytes = EncodeSettingsBackup(backup);
    // Written beside the file and renamed over it, so a failed save never leaves half a backup behind.
    const std::string temporary = path + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closed by hand so that bytes still buffered are written before the test. The one test
        // then covers a failed open, write or close.
        file.close();
        if (!file) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    // On failure only the temporary file is removed; an earlier backup at path stays as it was.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

BackupRead LoadSettingsBackup(const std::string& path, SettingsBackup& backup) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return BackupRead::Unreadable;
    }
    // A file much longer than a backup is not one; the limit keeps a wrong path from filling memory.
    std::vector<std::uint8_t> bytes;
    char chunk[4096];
    // The last, shorter chunk makes read fail but still leaves a count, so the second condition
    // keeps it. A whole backup takes 12 chunks of 4096 bytes and one of 1584.
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + file.gcount());
        if (bytes.size() > 2 * kBackupFileSize) {
            return BackupRead::Damaged;
        }
    }
    // Reaching the end also stops the loop, so only bad() tells a real read error from a complete
    // file.
    if (file.bad()) {
        return BackupRead::Unreadable;
    }
    return DecodeSettingsBackup(bytes, backup);
}

std::string UpgradeBackupFolder() {
    // The tool's state folder, beside its log.
    return engine::LogFilePath("backups");
}

std::string SaveUpgradeBackup(const SettingsBackup& backup) {
    namespace fs = std::filesystem;
    const fs::path folder = UpgradeBackupFolder();
    std::error_code error;
    // The error is not looked at here: without a folder the save below fails and reports it.
    fs::create_directories(folder, error);
    const std::string stamp = TimeStamp(backup.savedAt);
    fs::path path = folder / (stamp + kBackupExtension);
    // Two backups from the same second would share a name, and the rename in SaveSettingsBackup
    // would replace the first. The later one gets _2, then _3.
    for (int second = 2; fs::exists(path, error); ++second) {
        path = folder / (stamp + "_" + std::to_string(second) + kBackupExtension);
    }
    if (!SaveSettingsBackup(path.string(), backup)) {
        core::LogLine("Settings backup - cannot write %s", path.c_str());
        return "";
    }
    std::vector<fs::path> kept;
    // Reached only after a successful save, so a failed one costs no older backup. Files with
    // another extension, a leftover .part among them, are neither counted nor removed.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && entry.path().extension() == kBackupExtension) {
            kept.push_back(entry.path());
        }
    }
    // Names sort as their dates and times do.
    std::sort(kept.begin(), kept.end());
    // Written as a sum because size() - 10 would wrap around with fewer than ten files. With 12
    // files, i takes 0 and 1 and the two oldest go; with 3, none.
    for (std::size_t i = 0; i + kUpgradeBackupsKept < kept.size(); ++i) {
        fs::remove(kept[i], error);
    }
    core::LogLine("Settings saved to %s", path.c_str());
    return path.string();
}

// Sends nothing itself; it replaces the shared configuration, combo and picture state, so unsaved
// edits held there are lost.
void LoadBackupForWriting(const SettingsBackup& backup, int firmwareVersion) {
    configState.controllerConfig = backup.image;
    core::WriteLe16(configState.controllerConfig.data(), kFirmwareVersionOffset,
                    static_cast<std::uint16_t>(firmwareVersion));
    // As a configuration read from the controller: sequences count only under a Combo Sequences slot.
    comboSelection.comboBlock = backup.comboBlock;
    // Without such a slot the block's bytes are cleared, so the selection rebuilt below does not
    // come from them.
    if (!AnySlotHolds(backup.image, FEATURE_COMBO_SEQUENCES)) {
        comboSelection.comboBlock.fill(0);
    }
    // Must follow the lines that set or clear the block, as the selection is derived from it.
    restoreSelectionFromBlock();
    pictureState.customPictureBuffer = backup.customPicture;
    // Everything is marked as changed because the backup may differ from the controller in any
    // slot.
    configState.featureDataChanged = true;
    for (auto& changed : configState.slotDataChanged) {
        changed = true;
    }
}
