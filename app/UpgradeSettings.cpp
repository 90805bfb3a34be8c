// The settings backup around the firmware upgrade, in the window tool.
#include "app/UpgradeSettings.h"

#include <atomic>
#include <string>

#include "controller/Attachment.h"
#include "controller/ConfigImage.h"
#include "controller/SettingsBackup.h"
#include "controller/WorkerThread.h"
#include "core/Log.h"
#include "core/StateReset.h"
#include "platform/Desktop.h"

namespace {

constexpr const char* kSavingTitle = "Saving your settings before the upgrade";
constexpr const char* kReadingStatus = "Reading the controller's settings";
constexpr const char* kUpgradeAnywayQuestion =
    "Your settings could not be saved before the upgrade\n \nUpgrade the firmware anyway? Your controller "
    "will get the default settings.\n \n";

// The frame thread and the worker share this. While the worker runs, backup is its to fill, and
// the frame thread reads it only after the worker has ended. It outlives the backup step so that
// the restore offer can use the same copy later.
struct UpgradeSettings {
    // Tells the call that starts the worker from the calls that wait for it.
    bool reading = false;
    std::atomic<bool> read{false}; // written by the worker, read once it has ended
    SettingsBackup backup;
    // Saved, with a valid image: there is something to offer back.
    bool restorable = false;
};
UpgradeSettings upgradeSettings;

} // namespace

// Never waits for the read: it returns Reading on each call until the worker has ended. The call
// that finds it ended clears the reading flag before judging the result, so a further call would
// start a new read.
SettingsBackupStep stepSettingsBackup(WorkerReport& report) {
    if (!upgradeSettings.reading) {
        upgradeSettings.reading = true;
        upgradeSettings.read = false;
        upgradeSettings.restorable = false;
        report.progressPercent = 0;
        report.titleLine = kSavingTitle;
        report.statusLine = kReadingStatus;
        // The link and the version are taken on this thread before the worker starts, but report
        // is held by reference and must outlive the worker.
        StartWorker([link = LinkForWorker(), version = controllerStatus.controllerFirmwareVersion, &report] {
            upgradeSettings.read =
                link && ReadSettingsBackup(*link, version, upgradeSettings.backup, &report.progressPercent);
        });
        return SettingsBackupStep::Reading;
    }
    if (WorkerRunning()) {
        return SettingsBackupStep::Reading;
    }
    upgradeSettings.reading = false;
    // The order matters: a failed read stops here, so an incomplete backup is not saved. An empty
    // result from saving counts as failure too.
    const bool saved = upgradeSettings.read && !SaveUpgradeBackup(upgradeSettings.backup).empty();
    if (saved) {
        // A controller whose image was not valid had no settings of its own to give back.
        upgradeSettings.restorable = BackupImageValid(upgradeSettings.backup);
        return SettingsBackupStep::Ready;
    }
    core::LogLine("%s", kSettingsNotSaved);
    // A Yes here leaves restorable false, so no restore is offered after the upgrade.
    return platform::CurrentDesktop().AskYesNo(kUpgradeAnywayQuestion) ? SettingsBackupStep::Ready
                                                                       : SettingsBackupStep::Declined;
}

bool offerSettingsRestore() {
    if (!upgradeSettings.restorable) {
        return false;
    }
    // Cleared before asking, so one backup is offered at most once, whatever the answer.
    upgradeSettings.restorable = false;
    if (!platform::CurrentDesktop().AskYesNo(kRestoreSettingsQuestion)) {
        core::LogLine("Settings not restored: the controller keeps the default settings");
        return false;
    }
    core::LogLine("Restoring the settings saved before the upgrade");
    // The version is read again here, not reused from when the backup was made.
    LoadBackupForWriting(upgradeSettings.backup, controllerStatus.controllerFirmwareVersion);
    configState.updatesPending = false;
    return true;
}

namespace {
const core::StateReset resetUpgradeSettings(core::ResetStage::State, [] {
    upgradeSettings.reading = false;
    upgradeSettings.read = false;
    upgradeSettings.backup = SettingsBackup{};
    upgradeSettings.restorable = false;
});
} // namespace
