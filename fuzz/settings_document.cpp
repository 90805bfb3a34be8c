// The settings document as the download hands it over: any bytes are taken only when they begin with the
// declaration, and the parse leaves every value at its default or takes it from the document, presets cut
// to their capacities, nothing expanded beyond the document's own size.
#include <strings.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "online/OnlineSettings.h"

namespace {

// Hands the fuzzed bytes over as the body of any request, cut as a real client cuts it.
class BodyClient : public online::HttpClient {
public:
    explicit BodyClient(std::string body) : body(std::move(body)) {}
    bool Get(const std::string&, std::size_t capacity, std::string& out) override {
        out = body.substr(0, capacity);
        return true;
    }

private:
    std::string body;
};

std::string Declared(const std::string& body) {
    return std::string(kSettingsDeclaration) + "\n" + body;
}

bool ContainsIgnoringCase(const std::string& text, const char* word) {
    const std::size_t length = std::strlen(word);
    for (std::size_t at = 0; at + length <= text.size(); ++at) {
        if (strncasecmp(text.c_str() + at, word, length) == 0) {
            return true;
        }
    }
    return false;
}

std::size_t CountIgnoringCase(const std::string& text, const char* word) {
    std::size_t count = 0;
    const std::size_t length = std::strlen(word);
    for (std::size_t at = 0; at + length <= text.size(); ++at) {
        count += strncasecmp(text.c_str() + at, word, length) == 0;
    }
    return count;
}

bool Holds(const std::string& document, char c) {
    return document.find(c) != std::string::npos;
}

// Without references every character of a value was written in the document; a line break may also be a
// carriage return the parse turned into one, and a note's may be its "~".
bool MadeOfDocument(const std::string& value, const std::string& document, bool note = false) {
    if (Holds(document, '&')) {
        return true;
    }
    for (const char c : value) {
        const bool lineBreak = c == '\n' && (Holds(document, '\r') || (note && Holds(document, '~')));
        if (!Holds(document, c) && !lineBreak) {
            return false;
        }
    }
    return true;
}

// The version as C's strtoll reads it, held at the int's limits as atoi's reading is.
bool AnnouncesNewer(const std::string& version) {
    const long long value = std::strtoll(version.c_str(), nullptr, 10);
    return value > kToolVersionNumber;
}

bool AtDefaults(const OnlineSettings& read) {
    return read.version.empty() && read.downloadAddress.empty() &&
           read.supportAddress == settings::kDefaultSupportAddress && read.comboLibraryAddress.empty() &&
           read.presets.empty() && !read.newerVersionAvailable;
}

} // namespace

void fuzz::MakeSeeds(Seeds& seeds) {
    const auto add = [&seeds](const std::string& name, const std::string& text) {
        seeds.Add(name, Bytes(text.begin(), text.end()));
    };
    add("newer.xml", Declared(R"(<settings>
  <version>104</version>
  <download>https://orvix.example.com/download/</download>
  <support>https://orvix.example.com/support/</support>
  <macros>https://orvix.example.com/combos.bin</macros>
  <presets>
    <preset><name>Sniper</name><note>Steady~aim</note><file>sniper.profile</file></preset>
    <preset><name>Rush</name><note></note><file>rush.profile</file></preset>
  </presets>
</settings>)"));
    add("nested-upper-case.xml", Declared(R"(<root><SETTINGS><Version> +103x</Version>
<download><![CDATA[https://orvix.example.com/a?b&c]]></download><PRESETS><Preset><NAME>A&amp;B</NAME>
<note>x&#126;y</note></Preset><preset/></PRESETS></SETTINGS><settings><version>999</version></settings></root>)"));
    add("long-preset.xml", Declared("<settings><presets><preset><name>" + std::string(100, 'n') +
                                    "</name><note>" + std::string(1100, '~') + "</note><file>" +
                                    std::string(300, 'f') + "</file></preset></presets></settings>"));
    // Entities defined in a document type are never expanded: this stays a few hundred bytes.
    std::string laughs = "<!DOCTYPE settings [\n<!ENTITY lol \"lol\">\n";
    for (int level = 1; level <= 9; ++level) {
        laughs += "<!ENTITY lol" + std::to_string(level) + " \"";
        for (int copy = 0; copy < 10; ++copy) {
            laughs += "&lol" + (level == 1 ? std::string() : std::to_string(level - 1)) + ";";
        }
        laughs += "\">\n";
    }
    add("billion-laughs.xml", Declared(laughs + "]>\n<settings><version>&lol9;</version></settings>"));
    add("error-page.html", "<html><body>502 Bad Gateway</body></html>");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const std::size_t declaration = std::strlen(kSettingsDeclaration);

    // The download takes exactly the bodies that begin with the declaration, letter case aside.
    ResetOnlineSettings();
    BodyClient client(body);
    const bool taken = onlineSettings.Download(client, "https://orvix.example.com/vandrelorvix/settings.xml");
    ORVIX_FUZZ_RULE(
        taken == (size >= declaration && strncasecmp(body.c_str(), kSettingsDeclaration, declaration) == 0));
    ORVIX_FUZZ_RULE(taken ? onlineSettings.document == body : onlineSettings.document.empty());

    // The parse, fed the bytes whatever they begin with.
    ResetOnlineSettings();
    onlineSettings.document = body;
    onlineSettings.Parse();
    const OnlineSettings& read = onlineSettings;
    ORVIX_FUZZ_RULE(read.document.empty());
    if (!ContainsIgnoringCase(body, "settings")) {
        ORVIX_FUZZ_RULE(AtDefaults(read));
        return 0;
    }
    if (AtDefaults(read)) {
        return 0;
    }
    std::size_t textBytes = read.version.size() + read.downloadAddress.size() + read.supportAddress.size() +
                            read.comboLibraryAddress.size();
    ORVIX_FUZZ_RULE(MadeOfDocument(read.version, body) && MadeOfDocument(read.downloadAddress, body) &&
                    MadeOfDocument(read.supportAddress, body) &&
                    MadeOfDocument(read.comboLibraryAddress, body));
    ORVIX_FUZZ_RULE(read.newerVersionAvailable == AnnouncesNewer(read.version));
    ORVIX_FUZZ_RULE(read.presets.size() <= CountIgnoringCase(body, "<preset"));
    for (const OnlinePreset& preset : read.presets) {
        ORVIX_FUZZ_RULE(preset.name.size() <= kPresetNameCapacity &&
                        preset.note.size() <= kPresetNoteCapacity &&
                        preset.file.size() <= kPresetFileCapacity);
        ORVIX_FUZZ_RULE(preset.note.find('~') == std::string::npos);
        ORVIX_FUZZ_RULE(MadeOfDocument(preset.name, body) && MadeOfDocument(preset.note, body, true) &&
                        MadeOfDocument(preset.file, body));
        textBytes += preset.name.size() + preset.note.size() + preset.file.size();
    }
    // Every character read stands for at least one of the document's: nothing was expanded.
    ORVIX_FUZZ_RULE(textBytes <= body.size());
    return 0;
}
