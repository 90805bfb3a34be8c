// The long operations of orvix-ctl, run on the worker thread as the window tool runs them, with their
// progress on the terminal and their failure on standard error.
#pragma once

#include "cli/CtlContext.h"
#include "controller/SettingsBackup.h"

namespace cli {

// A full update of what the shared state holds (the image, the combo selection, the custom picture and
// the change flags), verified. False after printing why it failed.
bool WriteInFull(CtlContext& context);

// Reads the controller's settings; false after printing why.
bool ReadBackupFromController(CtlContext& context, int firmwareVersion, SettingsBackup& backup);

// The text a failed write ends with: the tool's message, and the range that differs when a read-back
// found one.
std::string WriteFailureText();

} // namespace cli
