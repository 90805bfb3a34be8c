// The desktop's own file dialogs: the desktop portal's file chooser where one answers, else zenity, else
// kdialog; what each is given, and what their answer means.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Desktop.h"

namespace platform {

enum class DialogProgram { Zenity, Kdialog };
enum class DialogPurpose { Open, Save };

inline constexpr const char* kNoFileDialogMessage = "No file dialog is available: install zenity or kdialog";

enum class FileDialogOutcome { Chosen, Cancelled, NoDialog };

struct FileDialogResult {
    FileDialogOutcome outcome = FileDialogOutcome::Cancelled;
    std::string path; // the chosen file; a saved name carries the default extension
    // The default extension was added after the dialog's own question about replacing the name as typed,
    // and a file of the extended name exists: the caller asks before replacing it.
    bool replacementUnconfirmed = false;

    bool operator==(const FileDialogResult&) const = default;
};

// "Description|*.a;*.b|Other|*.c||" as (description, patterns) pairs; the list ends at an empty field.
std::vector<std::pair<std::string, std::vector<std::string>>> ParseFilter(const std::string& filter);

// The first dialog program found on PATH.
std::optional<DialogProgram> FindDialogProgram();

// The X11 window a dialog belongs to, for the programs that can put theirs over it; 0 for none.
using ParentWindow = std::uint64_t;

// The whole command line, program name first, opening in startFolder.
std::vector<std::string> DialogArguments(DialogProgram program, DialogPurpose purpose,
                                         const FileDialogOptions& options,
                                         const std::filesystem::path& startFolder, ParentWindow parent = 0);

// The chosen name with the default extension added when it has none of its own.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

// What a dialog's chosen path becomes: the default extension on a saved name, with the replace check.
FileDialogResult ChosenFile(DialogPurpose purpose, const FileDialogOptions& options, const std::string& path);

// Shows a dialog and waits for the player, opening in the folder of the options' kind and remembering the
// folder of a choice. Touches no engine or SDL state and shows no box, so it may run on any thread while
// the user-interface thread keeps the window drawn (the parent is looked up there, before).
FileDialogResult RunFileDialog(DialogPurpose purpose, const FileDialogOptions& options,
                               ParentWindow parent = 0);

// Tells the player what a result needs on the given desktop (the missing dialog, or the question before
// replacing a file the dialog did not ask about); the path to use, or nothing.
std::optional<std::string> FinishFileDialog(Desktop& desktop, const FileDialogResult& result);

} // namespace platform
