// backup, restore, apply and verify: the controller's settings to and from files, and the check that it
// holds what the tool writes.
#include <cstdio>
#include <iterator>
#include <ostream>

#include "cli/Commands.h"
#include "cli/Session.h"
#include "cli/Writes.h"
#include "controller/ComboBlock.h"
#include "controller/ConfigImage.h"
#include "controller/ExpectedFlash.h"
#include "controller/ReadBack.h"
#include "controller/SettingsBackup.h"
#include "editors/ProfileFile.h"

namespace cli {
namespace {

// As the window tool does, the settings of an out-of-date controller are not changed before its upgrade.
bool RefuseOutOfDate(CtlContext& context, const Session& session) {
    // Only a lower version is refused; a controller equal to or newer than the bundled version
    // passes.
    if (!session.FirmwareOutOfDate()) {
        return false;
    }
    context.err << "The firmware version on your controller is out of date (" << session.FirmwareVersion()
                << " < " << bundledFirmwareVersion << "); run orvix-ctl upgrade first\n";
    return true;
}

std::string RangeText(const FlashRange& range) {
    // Two 32-bit values need at most 21 characters and the terminator, so the text is not cut.
    // Shorter offsets are padded to five digits: 0x1F00 prints as 0x01F00. The area name comes
    // from the first offset alone, even when the range runs on into another area.
    char text[64];
    std::snprintf(text, sizeof text, "0x%05X-0x%05X", static_cast<unsigned>(range.first),
                  static_cast<unsigned>(range.last));
    return std::string(text) + " (" + FlashAreaName(range.first) + ")";
}

} // namespace

// An out-of-date controller is accepted here, unlike in restore and apply, because its settings
// are only read.
int BackupCommand(CtlContext& context, const std::string& path) {
    int status = kExitSuccess;
    const auto session = Session::Open(context, status);
    if (!session) {
        return status;
    }
    SettingsBackup backup;
    if (!ReadBackupFromController(context, session->FirmwareVersion(), backup)) {
        // No message here: ReadBackupFromController has already printed one.
        return kExitFailure;
    }
    if (!SaveSettingsBackup(path, backup)) {
        context.err << path << " cannot be written\n";
        return kExitFailure;
    }
    context.out << "Settings saved to " << path << '\n';
    return kExitSuccess;
}

// The file is read and checked before the session opens, so a bad file ends the command without
// taking the lock or disturbing the controller.
int RestoreCommand(CtlContext& context, const std::string& path) {
    SettingsBackup backup;
    if (const BackupRead read = LoadSettingsBackup(path, backup); read != BackupRead::Read) {
        context.err << BackupReadMessage(read, path) << '\n';
        return kExitFailure;
    }
    if (!BackupImageValid(backup)) {
        context.err << path << " holds no valid configuration\n";
        return kExitFailure;
    }
    int status = kExitSuccess;
    const auto session = Session::Open(context, status);
    if (!session) {
        return status;
    }
    if (RefuseOutOfDate(context, *session)) {
        return kExitFailure;
    }
    // Must follow Session::Open, because attaching puts the controller's own configuration into
    // the shared state. WriteInFull then writes what the shared state holds, not the backup passed
    // here.
    LoadBackupForWriting(backup, session->FirmwareVersion());
    if (!WriteInFull(context)) {
        return kExitFailure;
    }
    context.out << "Settings restored from " << path << '\n';
    return kExitSuccess;
}

// The profile is decoded into a local image first, so neither a bad file nor a refused controller
// replaces the configuration in the shared state.
int ApplyCommand(CtlContext& context, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!editors::ReadProfileFile(path, bytes)) {
        context.err << editors::kProfileReadError << '\n';
        return kExitFailure;
    }
    ConfigImage loaded{};
    if (!editors::DecodeProfile(bytes, loaded)) {
        context.err << editors::kProfileNotValid << '\n';
        return kExitFailure;
    }
    int status = kExitSuccess;
    const auto session = Session::Open(context, status);
    if (!session) {
        return status;
    }
    if (RefuseOutOfDate(context, *session)) {
        return kExitFailure;
    }
    // As the profile load of the slot menu.
    editors::AdoptProfile(loaded);
    if (!WriteInFull(context)) {
        return kExitFailure;
    }
    context.out << "Profile " << path << " written\n";
    return kExitSuccess;
}

// Compares the flash with what a write would produce, without calling WriteInFull. With a path the
// expected contents come from the backup; without one they come from the configuration just read
// from the controller. The firmware's age is not checked.
int VerifyCommand(CtlContext& context, const std::optional<std::string>& path) {
    SettingsBackup backup;
    if (path) {
        if (const BackupRead read = LoadSettingsBackup(*path, backup); read != BackupRead::Read) {
            context.err << BackupReadMessage(read, *path) << '\n';
            return kExitFailure;
        }
    }
    int status = kExitSuccess;
    const auto session = Session::Open(context, status);
    if (!session) {
        return status;
    }
    // Attachment has then replaced the invalid image with the defaults, so the shared state no
    // longer describes what the controller holds. This ends the command even when a backup was
    // named.
    if (session->Attached().configReset) {
        context.err << "The controller's configuration is not valid\n";
        return kExitFailure;
    }
    if (path) {
        LoadBackupForWriting(backup, session->FirmwareVersion());
    }
    // Sealing and combo lookup work on copies, leaving the shared configuration and selection as
    // they were.
    ConfigImage image = configState.controllerConfig;
    SealConfig(image);
    ComboSelection selection = comboSelection;
    if (!ResolveSelectedCombos(selection)) {
        context.err << "The controller's combo sequences cannot be looked up\n";
        return kExitFailure;
    }
    ForgetReadBackMismatch();
    const ReadBackOutcome outcome =
        VerifyFlash(*CurrentLink(), ExpectedFlash(image, selection, path ? &backup.customPicture : nullptr));
    switch (outcome.result) {
    case ReadBackResult::Matches:
        context.out << "The controller holds what the tool writes for "
                    << (path ? *path : std::string("its settings")) << '\n';
        // The note appears only if a slot uses the custom picture, and the result is still
        // success.
        if (!path && AnySlotHolds(image, FEATURE_CUSTOM_IMAGE)) {
            context.out
                << "Its custom picture was not compared: only a backup holds a copy to compare with\n";
        }
        return kExitSuccess;
    case ReadBackResult::Differs:
        context.err << "The controller's flash differs at " << RangeText(outcome.range) << '\n';
        return kExitFailure;
    case ReadBackResult::Unreadable:
        // Leaves the switch for the shared failure message below.
        break;
    }
    context.err << "The controller's flash cannot be read\n";
    return kExitFailure;
}

} // namespace cli
