// File dialogs: the portal first, then the dialog programs with the filter in each one's own syntax and the
// chosen path read from a pipe.
#include "platform/FileDialog.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "core/Log.h"
#include "platform/DialogFolders.h"
#include "platform/PortalFileChooser.h"
#include "platform/ProgramRunner.h"

namespace platform {
namespace {

// Shows a file dialog and turns the answer into a path. RunFileDialog takes the start folder, asks
// the portal if there is one, and turns to zenity or kdialog when the portal gives no result. It
// talks to the player only through the dialog itself; FinishFileDialog then shows the error or the
// question about replacing a file, and must run on the user-interface thread because Desktop's
// message boxes do. A save name can gain the default extension on the way, which is why the result
// carries replacementUnconfirmed from one step to the other.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, separator)) {
        parts.push_back(part);
    }
    // getline reports no empty part after a final separator, so it is added here: "a|" gives "a"
    // and an empty part.
    if (!text.empty() && text.back() == separator) {
        parts.emplace_back();
    }
    return parts;
}

std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string joined;
    for (const std::string& part : parts) {
        joined += (joined.empty() ? "" : separator) + part;
    }
    return joined;
}

// Empty PATH entries are skipped rather than read as the current folder, and an unset PATH finds
// nothing.
bool OnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    for (const std::string& folder : Split(path != nullptr ? path : "", ':')) {
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// zenity or kdialog; nothing chosen unless the program ends with 0 and prints a name.
FileDialogResult RunDialogProgram(DialogPurpose purpose, const FileDialogOptions& options,
                                  const std::filesystem::path& startFolder, ParentWindow parent) {
    std::optional<DialogProgram> program = FindDialogProgram();
    if (!program) {
        core::LogLine("%s", kNoFileDialogMessage);
        return {FileDialogOutcome::NoDialog, {}};
    }
    const char* name = program == DialogProgram::Zenity ? "zenity" : "kdialog";
    ProgramRun run = RunAndCapture(DialogArguments(*program, purpose, options, startFolder, parent));
    if (run.startError != 0) {
        core::LogLine("File dialog: %s cannot be started (%s)", name, std::strerror(run.startError));
        return {FileDialogOutcome::NoDialog, {}};
    }
    // Exit status 1 is the player's cancel; anything but 0 gives no choice, and any other status is the
    // program's own failure, which its words in the log explain.
    if (run.exitCode != 0) {
        // A run without an exit status also lands here and is logged as -1.
        if (run.exitCode != 1) {
            core::LogLine("File dialog: %s ended with status %d", name, run.exitCode.value_or(-1));
        }
        return {};
    }
    std::string chosen = run.output;
    // The program ends the printed name with a line break that is not part of it. A file name that
    // itself ends in one would lose it too.
    while (!chosen.empty() && (chosen.back() == '\n' || chosen.back() == '\r')) {
        chosen.pop_back();
    }
    return ChosenFile(purpose, options, chosen);
}

} // namespace

// Takes the fields in twos and stops at the first empty one. "Description|*.a;*.b||" splits into
// four fields, the last two empty, and so gives one entry with the patterns "*.a" and "*.b". A
// description left without patterns at the end is dropped.
std::vector<std::pair<std::string, std::vector<std::string>>> ParseFilter(const std::string& filter) {
    std::vector<std::pair<std::string, std::vector<std::string>>> pairs;
    std::vector<std::string> fields = Split(filter, '|');
    for (std::size_t index = 0; index + 1 < fields.size(); index += 2) {
        if (fields[index].empty() || fields[index + 1].empty()) {
            break;
        }
        pairs.emplace_back(fields[index], Split(fields[index + 1], ';'));
    }
    return pairs;
}

// zenity wins when both are installed.
std::optional<DialogProgram> FindDialogProgram() {
    if (OnPath("zenity")) {
        return DialogProgram::Zenity;
    }
    if (OnPath("kdialog")) {
        return DialogProgram::Kdialog;
    }
    return std::nullopt;
}

std::vector<std::string> DialogArguments(DialogProgram program, DialogPurpose purpose,
                                         const FileDialogOptions& options,
                                         const std::filesystem::path& startFolder, ParentWindow parent) {
    auto filters = ParseFilter(options.filter);
    // A trailing separator makes both programs open inside the folder rather than select it.
    const std::string folder = (startFolder / "").string();
    std::vector<std::string> arguments;
    if (program == DialogProgram::Zenity) {
        // zenity: one --file-filter per entry, "Name | *.a *.b".
        arguments = {"zenity", "--file-selection", std::string("--title=") + kMessageCaption,
                     "--filename=" + folder};
        // A parent of 0 means there is no window to attach to, so the dialog stands alone.
        if (parent != 0) {
            arguments.insert(arguments.end(), {"--modal", "--attach=" + std::to_string(parent)});
        }
        // zenity's own question covers the name as typed, before ChosenFile may extend it.
        if (purpose == DialogPurpose::Save) {
            arguments.insert(arguments.end(), {"--save", "--confirm-overwrite"});
        }
        for (const auto& [description, patterns] : filters) {
            arguments.push_back("--file-filter=" + description + " | " + Join(patterns, " "));
        }
        return arguments;
    }
    // kdialog: the start folder, then the filters one a line as "Name (*.a *.b)".
    arguments = {"kdialog", "--title", kMessageCaption};
    if (parent != 0) {
        arguments.insert(arguments.end(), {"--attach", std::to_string(parent)});
    }
    arguments.insert(arguments.end(),
                     {purpose == DialogPurpose::Save ? "--getsavefilename" : "--getopenfilename", folder});
    // kdialog takes all its filters as a single argument, so the entries are gathered first and
    // joined with line breaks; with no entries the argument is left out.
    std::vector<std::string> lines;
    for (const auto& [description, patterns] : filters) {
        lines.push_back(description + " (" + Join(patterns, " ") + ")");
    }
    if (!lines.empty()) {
        arguments.push_back(Join(lines, "\n"));
    }
    return arguments;
}

// With ".profile", "/x/pad" becomes "/x/pad.profile", while "/x/pad.old" stays. Whatever follows
// the last dot counts as an extension, so "/x/v1.2" stays too. An extension given without its dot
// gets one.
std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
    if (extension.empty() || std::filesystem::path(path).has_extension()) {
        return path;
    }
    return path + (extension.front() == '.' ? "" : ".") + extension;
}

FileDialogResult ChosenFile(DialogPurpose purpose, const FileDialogOptions& options,
                            const std::string& path) {
    if (path.empty()) {
        return {};
    }
    if (purpose == DialogPurpose::Open) {
        return {FileDialogOutcome::Chosen, path, false};
    }
    // The dialog asked about replacing the name as typed; a name we extend may be another file that exists.
    std::string extended = WithDefaultExtension(path, options.defaultExtension);
    // Set only when the name was changed and the new name exists. If "/x/pad" was typed and
    // "/x/pad.profile" exists, the player has not yet been asked about that file.
    const bool unconfirmed = extended != path && std::filesystem::exists(extended);
    return {FileDialogOutcome::Chosen, std::move(extended), unconfirmed};
}

FileDialogResult RunFileDialog(DialogPurpose purpose, const FileDialogOptions& options, ParentWindow parent) {
    const std::filesystem::path startFolder = StartFolder(options.kind);
    std::optional<FileDialogResult> result;
    if (PortalFileChooserAvailable()) {
        result = RunPortalFileDialog(purpose, options, startFolder);
    }
    // Any result from the portal stands, whatever its outcome; only an empty optional brings up
    // the dialog program.
    if (!result) {
        result = RunDialogProgram(purpose, options, startFolder, parent);
    }
    // This comes before the question about replacing a file, so the folder is remembered even when
    // the player then answers No.
    if (result->outcome == FileDialogOutcome::Chosen) {
        RememberFolder(options.kind, result->path);
    }
    return *result;
}

// Gives the path to use, or nothing after a cancel, a missing dialog or a No. Only the missing
// dialog is reported, as the player already knows of the other two.
std::optional<std::string> FinishFileDialog(Desktop& desktop, const FileDialogResult& result) {
    switch (result.outcome) {
    case FileDialogOutcome::NoDialog:
        desktop.ShowError(kNoFileDialogMessage);
        return std::nullopt;
    case FileDialogOutcome::Cancelled:
        return std::nullopt;
    case FileDialogOutcome::Chosen:
        break;
    }
    if (result.replacementUnconfirmed &&
        !desktop.AskYesNo(result.path + " already exists.\nDo you want to replace it?")) {
        return std::nullopt;
    }
    return result.path;
}

} // namespace platform
