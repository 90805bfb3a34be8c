// The settings document fetched once at start-up: the latest version of the tool and where to get it, the
// support page, a combo library address and a list of presets.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "online/HttpClient.h"

// Texts of a preset are cut to these many characters.
inline constexpr std::size_t kPresetNameCapacity = 63;
inline constexpr std::size_t kPresetNoteCapacity = 1023;
inline constexpr std::size_t kPresetFileCapacity = 255;

// The document is read into a buffer of this size; a longer one is cut there.
inline constexpr std::size_t kSettingsDocumentCapacity = 524288;
// A document counts only when it begins with this declaration, letter case aside.
inline constexpr const char* kSettingsDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";
// Documents announcing a version above this one offer the download.
inline constexpr int kToolVersionNumber = 103;

struct OnlinePreset {
    std::string name;
    std::string note; // every "~" of the document is a line break here
    std::string file;
};

struct OnlineSettings {
    std::string document;
    std::string version;
    std::string downloadAddress;
    std::string supportAddress = settings::kDefaultSupportAddress;
    std::string comboLibraryAddress;
    std::vector<OnlinePreset> presets;
    // The document announced a version above kToolVersionNumber; start-up passes it on to the shell.
    bool newerVersionAvailable = false;

    // GET of the settings document; true when a document came and begins with the XML declaration.
    // Every failure is silent.
    bool Download(online::HttpClient& client, const std::string& address);
    // Reads the downloaded document into the values above and may set newerVersionAvailable; a document
    // that does not parse or has no settings element leaves every value as it was. Drops the document text.
    void Parse();
    // Empties the preset list and gives its memory back.
    void FreePresets();
};

// What the tool read from the settings document.
extern OnlineSettings onlineSettings;

// Start-up's fetch: Download from SettingsDocumentAddress() and, only when that gave a document, Parse.
// True when a document was read.
bool FetchOnlineSettings(online::HttpClient& client);

// The address start-up fetches: the variable named in the settings header when it is set and not empty,
// else the built-in address. Only an https address is ever fetched.
std::string SettingsDocumentAddress();

// Back to the values at load.
void ResetOnlineSettings();
