// The settings kept across a firmware upgrade: read from the controller and saved before anything is
// erased, and offered back once the upgrade has written the default configuration.
#pragma once

#include "controller/SettingsBackup.h"
#include "core/WorkerReport.h"

enum class SettingsBackupStep {
    Reading,  // the worker reads the settings; the progress screen shows it
    Ready,    // saved, or the player agreed to upgrade without them: the upgrade goes on
    Declined, // not saved, and the player did not agree: no upgrade
};
// Called each frame at the start of the upgrade: the first call starts reading on the worker, the call
// after the worker has ended saves the backup, or asks whether to upgrade without it.
SettingsBackupStep stepSettingsBackup(WorkerReport& report);

// Once the upgraded controller has its defaults: asks kRestoreSettingsQuestion when there are settings to
// restore. True when the player said Yes and the backup now waits in the shared state for a full update.
bool offerSettingsRestore();
