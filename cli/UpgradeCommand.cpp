// upgrade: the firmware upgrade with the window tool's steps, and the settings kept across it.
//
//   1. the controller's settings read and saved under the upgrade backups folder
//      (none readable: "Your settings could not be saved before the upgrade", and the upgrade goes on only
//      when the player agrees or --no-restore says the settings are not wanted back)
//   2. with the firmware signature present: the signature cleared, the controller reset and attached again
//   3. the firmware worker; the controller resets into the new firmware and is attached again
//   4. the default configuration written in full
//   5. "Restore the settings your controller had before the upgrade?" (or --restore / --no-restore):
//      the backup written back in full
#include <istream>
#include <ostream>
#include <string>

#include "cli/Commands.h"
#include "cli/Progress.h"
#include "cli/Session.h"
#include "cli/Writes.h"
#include "controller/Attachment.h"
#include "controller/ConfigImage.h"
#include "controller/FirmwareUpgrade.h"
#include "controller/SettingsBackup.h"
#include "core/Log.h"
#include "core/WorkerReport.h"

namespace cli {
namespace {

constexpr const char* kUpgradeAnyway =
    "Upgrade the firmware anyway? Your controller will get the default settings.";
constexpr const char* kUpdated = "Your controller had been updated to the latest version.";

bool Ask(CtlContext& context, const char* question) {
    context.err << question << " [y/n] " << std::flush;
    std::string answer;
    if (context.answers == nullptr || !std::getline(*context.answers, answer)) {
        return false;
    }
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

// Step 1. True when the upgrade may go on; backed says whether the settings were saved.
bool SaveSettings(CtlContext& context, const Session& session, RestoreChoice restore, SettingsBackup& backup,
                  bool& backed) {
    backed = ReadBackupFromController(context, session.FirmwareVersion(), backup);
    if (backed) {
        const std::string path = SaveUpgradeBackup(backup);
        backed = !path.empty();
        if (backed) {
            context.err << "Settings saved to " << path << '\n';
        }
    }
    if (backed) {
        return true;
    }
    core::LogLine("%s", kSettingsNotSaved);
    context.err << kSettingsNotSaved << '\n';
    switch (restore) {
    case RestoreChoice::KeepDefaults:
        return true;
    case RestoreChoice::Restore:
        context.err << "The upgrade was not started: --restore asks for settings that could not be saved\n";
        return false;
    case RestoreChoice::Ask:
        break;
    }
    return Ask(context, kUpgradeAnyway);
}

// Steps 2 and 3; false after printing the reason.
bool Reprogram(CtlContext& context, Session& session) {
    WorkerReport report;
    report.firmwareWorkerRunning = true;
    if (controllerStatus.signaturePresent) {
        controllerStatus.autoUpgradeOnAttach = true;
        if (!ClearSignatureAndReset(report)) {
            context.err << report.statusLine.load() << '\n';
            return false;
        }
        if (!session.Reattach(true) || !session.Attached().startUpgrade) {
            context.err << "The controller did not come back after its reset\n";
            return false;
        }
    }
    StartFirmwareUpgrade(report);
    FollowWorker(context, report);
    if (report.firmwareWorkerRunning) {
        const char* reason = report.statusLine;
        context.err << (reason != nullptr ? reason : "The firmware upgrade failed") << '\n';
        return false;
    }
    if (!session.Reattach(false)) {
        context.err << "The controller did not come back after its reset\n";
        return false;
    }
    return true;
}

} // namespace

int UpgradeCommand(CtlContext& context, RestoreChoice restore) {
    int status = kExitSuccess;
    auto session = Session::Open(context, status);
    if (!session) {
        return status;
    }
    if (!session->FirmwareOutOfDate()) {
        context.out << "The firmware is up to date (" << session->FirmwareVersion() << ")\n";
        return kExitSuccess;
    }
    SettingsBackup backup;
    bool backed = false;
    if (!SaveSettings(context, *session, restore, backup, backed) || !Reprogram(context, *session)) {
        return kExitFailure;
    }
    // Step 4: the old configuration was made for the old firmware.
    ResetConfigToDefaultAndMarkChanged();
    if (!WriteInFull(context)) {
        return kExitFailure;
    }
    context.out << kUpdated << '\n';
    if (!backed) {
        return kExitSuccess;
    }
    // A controller whose image was not valid had no settings of its own: the tool gave it the defaults.
    if (!BackupImageValid(backup)) {
        context.out
            << "The controller had no valid settings before the upgrade; it keeps the default settings\n";
        return kExitSuccess;
    }
    const bool restoring = restore == RestoreChoice::Restore ||
                           (restore == RestoreChoice::Ask && Ask(context, kRestoreSettingsQuestion));
    if (!restoring) {
        context.out << "The controller keeps the default settings\n";
        return kExitSuccess;
    }
    LoadBackupForWriting(backup, session->FirmwareVersion());
    if (!WriteInFull(context)) {
        return kExitFailure;
    }
    context.out << "Settings restored\n";
    return kExitSuccess;
}

} // namespace cli
