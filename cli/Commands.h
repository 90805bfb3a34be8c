// The commands of orvix-ctl, each given its operands and options once the command line has been read.
#pragma once

#include <optional>
#include <string>

#include "cli/CtlContext.h"

namespace cli {

enum class Output { Text, Json };
// Whether the settings come back after an upgrade: asked, or told by --restore / --no-restore.
enum class RestoreChoice { Ask, Restore, KeepDefaults };

int ListCommand(CtlContext& context, Output output);
int InfoCommand(CtlContext& context, Output output);
int BackupCommand(CtlContext& context, const std::string& path);
int RestoreCommand(CtlContext& context, const std::string& path);
int ApplyCommand(CtlContext& context, const std::string& path);
// path: a backup to compare with, or none for what the tool would write for the controller's own settings.
int VerifyCommand(CtlContext& context, const std::optional<std::string>& path);
int UpgradeCommand(CtlContext& context, RestoreChoice restore);

} // namespace cli
