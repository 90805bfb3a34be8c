// Fetching and reading the settings document.
#include "online/OnlineSettings.h"

#include <pugixml.hpp>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/StateReset.h"

OnlineSettings onlineSettings;

namespace {

bool HasName(const pugi::xml_node& node, const char* name) {
    return node.type() == pugi::node_element && strcasecmp(node.name(), name) == 0;
}

// The first child element of that name, letter case aside; an empty node when there is none.
pugi::xml_node FindChild(const pugi::xml_node& parent, const char* name) {
    for (const pugi::xml_node& child : parent.children()) {
        if (HasName(child, name)) {
            return child;
        }
    }
    return {};
}

// The character content of an element: its text and CDATA children, in order; empty for no element.
std::string TextOf(const pugi::xml_node& element) {
    std::string text;
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        }
    }
    return text;
}

std::string ChildText(const pugi::xml_node& parent, const char* name) {
    return TextOf(FindChild(parent, name));
}

std::string CutTo(std::string text, std::size_t capacity) {
    if (text.size() > capacity) {
        text.resize(capacity);
    }
    return text;
}

// A decimal integer read the way atoi reads one: leading blanks, an optional sign, the digits up to the
// first other character, 0 when there are none; out of range is held at the int's limits.
int ReadDecimal(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = std::min<long long>(value * 10 + (text[at] - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

OnlinePreset ReadPreset(const pugi::xml_node& element) {
    OnlinePreset preset;
    preset.name = CutTo(ChildText(element, "name"), kPresetNameCapacity);
    preset.note = CutTo(ChildText(element, "note"), kPresetNoteCapacity);
    std::replace(preset.note.begin(), preset.note.end(), '~', '\n');
    preset.file = CutTo(ChildText(element, "file"), kPresetFileCapacity);
    return preset;
}

} // namespace

bool OnlineSettings::Download(online::HttpClient& client, const std::string& address) {
    const std::size_t declarationLength = std::strlen(kSettingsDeclaration);
    const bool received = client.Get(address, kSettingsDocumentCapacity, document);
    if (received && document.size() >= declarationLength &&
        strncasecmp(document.c_str(), kSettingsDeclaration, declarationLength) == 0) {
        return true;
    }
    // Nothing will read it.
    document.clear();
    document.shrink_to_fit();
    return false;
}

void OnlineSettings::Parse() {
    // pugixml knows no document type entities and never loads external resources; of references it
    // replaces only the five predefined ones and character references.
    pugi::xml_document parsed;
    const pugi::xml_parse_result result = parsed.load_buffer(document.data(), document.size());
    document.clear();
    document.shrink_to_fit();
    if (!result) {
        return;
    }
    const pugi::xml_node top = parsed.document_element();
    const pugi::xml_node settingsElement = HasName(top, "settings") ? top : FindChild(top, "settings");
    if (!settingsElement) {
        return;
    }
    version = ChildText(settingsElement, "version");
    downloadAddress = ChildText(settingsElement, "download");
    supportAddress = ChildText(settingsElement, "support");
    comboLibraryAddress = ChildText(settingsElement, "macros");
    if (ReadDecimal(version) > kToolVersionNumber) {
        newerVersionAvailable = true;
    }
    FreePresets();
    for (const pugi::xml_node& child : FindChild(settingsElement, "presets").children()) {
        if (HasName(child, "preset")) {
            presets.push_back(ReadPreset(child));
        }
    }
}

void OnlineSettings::FreePresets() {
    presets.clear();
    presets.shrink_to_fit();
}

bool FetchOnlineSettings(online::HttpClient& client) {
    if (!onlineSettings.Download(client, SettingsDocumentAddress())) {
        return false;
    }
    onlineSettings.Parse();
    return true;
}

std::string SettingsDocumentAddress() {
    const char* override = std::getenv(settings::kSettingsAddressVariable);
    return override && *override ? override : settings::kSettingsDocumentAddress;
}

void ResetOnlineSettings() {
    onlineSettings = OnlineSettings{};
}

namespace {
const core::StateReset resetOnlineSettings(core::ResetStage::State, ResetOnlineSettings);
} // namespace
