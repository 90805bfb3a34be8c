// The desktop's own file dialogs (zenity, else kdialog): finding one, and the arguments it is run with.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Desktop.h"

namespace platform {

enum class DialogProgram { Zenity, Kdialog };
enum class DialogPurpose { Open, Save };

inline constexpr const char* kNoFileDialogMessage =
    "No file dialog is available on this desktop. Please install zenity or kdialog.";

// "Description|*.a;*.b|Other|*.c||" as (description, patterns) pairs; the list ends at an empty field.
std::vector<std::pair<std::string, std::vector<std::string>>> ParseFilter(const std::string& filter);

// The first dialog program found on PATH.
std::optional<DialogProgram> FindDialogProgram();

// The whole command line, program name first.
std::vector<std::string> DialogArguments(DialogProgram program, DialogPurpose purpose,
                                         const FileDialogOptions& options);

// The chosen name with the default extension added when it has none of its own.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

// Runs the dialog; the chosen path, or nothing when the player cancelled or no dialog program exists (the
// player is told so on the given desktop).
std::optional<std::string> RunFileDialog(Desktop& desktop, DialogPurpose purpose,
                                         const FileDialogOptions& options);

} // namespace platform
