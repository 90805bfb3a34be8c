// The start folders of the file dialogs. The remembered folders live in a small "kind=folder" file beside
// the log, so a new run opens where the player last was.
#include "platform/DialogFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "core/Log.h"
#include "engine/EngineCore.h"

namespace platform {
namespace {

// Picks the folder a file dialog opens in and stores the folder of the last chosen file for each
// kind. StartFolder tries the remembered folder, then the one named in user-dirs.dirs, then home,
// and takes the first of the earlier two that still exists. RememberFolder rewrites the whole file
// from a map keyed by kind. Nothing is cached: each call reads the files and the environment
// afresh.
const char* KindKey(FileKind kind) {
    return kind == FileKind::Picture ? "pictures" : "profiles";
}

// Falls back from an absolute HOME to the password database's entry for the user, and at last to
// "/", so callers get a path even with neither.
std::filesystem::path HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "/";
}

// Relative values are ignored, as the base directory rules say.
std::filesystem::path ConfigFolder() {
    const char* configured = std::getenv("XDG_CONFIG_HOME");
    if (configured != nullptr && configured[0] == '/') {
        return configured;
    }
    return HomeFolder() / ".config";
}

// The error_code overload keeps a path that cannot be examined from throwing; it counts as no
// folder.
bool IsFolder(const std::filesystem::path& path) {
    std::error_code ignored;
    return !path.empty() && std::filesystem::is_directory(path, ignored);
}

// Splits at the first "=", so "profiles=/a=b" gives the folder "/a=b". Lines without one are
// skipped, the later of two equal keys wins, and a file that cannot be opened gives an empty map.
std::map<std::string, std::string> ReadRemembered() {
    std::map<std::string, std::string> folders;
    std::ifstream file(RememberedFoldersFile());
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            folders[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return folders;
}

// "$HOME/Documents" or "/absolute/folder", in double quotes, as xdg-user-dirs writes them.
std::optional<std::filesystem::path> UserDirsValue(std::string value) {
    // The length check matters for a lone quote, which is both the first and the last character.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
        return std::nullopt;
    }
    value = value.substr(1, value.size() - 2);
    std::string unescaped;
    for (std::size_t index = 0; index < value.size(); ++index) {
        // A backslash is dropped and the character after it kept as it is.
        if (value[index] == '\\' && index + 1 < value.size()) {
            ++index;
        }
        unescaped += value[index];
    }
    const std::string homePrefix = "$HOME";
    // For "$HOME/Documents" the rest is "/Documents". relative_path strips its leading slash,
    // because appending an absolute path would replace the home folder instead of extending it.
    if (unescaped.compare(0, homePrefix.size(), homePrefix) == 0) {
        return HomeFolder() / std::filesystem::path(unescaped.substr(homePrefix.size())).relative_path();
    }
    if (!unescaped.empty() && unescaped.front() == '/') {
        return std::filesystem::path(unescaped);
    }
    return std::nullopt;
}

} // namespace

std::filesystem::path RememberedFoldersFile() {
    return engine::LogFilePath("dialog-folders");
}

// The first line with the key decides, even when its value is unusable. Both folders get a
// trailing separator before they are compared, so "/home/a" and "/home/a/" count as the same.
std::optional<std::filesystem::path> UserFolder(const std::string& name) {
    std::ifstream file(ConfigFolder() / "user-dirs.dirs");
    const std::string key = "XDG_" + name + "_DIR=";
    std::string line;
    while (std::getline(file, line)) {
        if (line.compare(0, key.size(), key) != 0) {
            continue;
        }
        std::optional<std::filesystem::path> folder = UserDirsValue(line.substr(key.size()));
        // A folder set to home itself is the desktop's way of saying there is none.
        if (folder && (*folder / "").lexically_normal() != (HomeFolder() / "").lexically_normal()) {
            return folder;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::filesystem::path StartFolder(FileKind kind) {
    const std::map<std::string, std::string> remembered = ReadRemembered();
    if (auto found = remembered.find(KindKey(kind)); found != remembered.end() && IsFolder(found->second)) {
        return found->second;
    }
    std::optional<std::filesystem::path> userFolder =
        UserFolder(kind == FileKind::Picture ? "PICTURES" : "DOCUMENTS");
    if (userFolder && IsFolder(*userFolder)) {
        return *userFolder;
    }
    return HomeFolder();
}

void RememberFolder(FileKind kind, const std::filesystem::path& chosenFile) {
    const std::string folder = chosenFile.parent_path().string();
    // One folder a line: a name with a line break cannot be kept.
    if (folder.empty() || folder.find('\n') != std::string::npos) {
        return;
    }
    // Both kinds share one file that is truncated below, so the other kind's entry must be read
    // first or it would be lost.
    std::map<std::string, std::string> remembered = ReadRemembered();
    remembered[KindKey(kind)] = folder;
    const std::filesystem::path path = RememberedFoldersFile();
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream file(path, std::ios::trunc);
    for (const auto& [key, value] : remembered) {
        file << key << '=' << value << '\n';
    }
    // A failed open or write leaves the stream in a failed state, so this one check after the
    // flush covers them all.
    if (!file.flush()) {
        core::LogLine("File dialog: the folder cannot be remembered in %s", path.c_str());
    }
}

} // namespace platform
