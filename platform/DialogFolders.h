// Where file dialogs open: the folder last used for the kind of file, remembered across runs, else the
// user's documents (profiles) or pictures folder, else the home folder; never the folder the tool was
// started from.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/Desktop.h"

namespace platform {

std::filesystem::path StartFolder(FileKind kind);

// Remembers the folder of the chosen file for its kind. A failure to write is logged and otherwise ignored:
// the next dialog then opens in the default folder.
void RememberFolder(FileKind kind, const std::filesystem::path& chosenFile);

// The folder the desktop names for "DOCUMENTS", "PICTURES"... in $XDG_CONFIG_HOME/user-dirs.dirs, when it
// names one other than home itself.
std::optional<std::filesystem::path> UserFolder(const std::string& name);

// $XDG_STATE_HOME/orvix-customizer/dialog-folders.
std::filesystem::path RememberedFoldersFile();

} // namespace platform
