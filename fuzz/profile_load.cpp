// Profile load from a real file: any bytes at all are either refused with the message, changing nothing,
// or taken as an image the controller will accept, with every change flag raised.
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "controller/ConfigImage.h"
#include "core/ByteOrder.h"
#include "core/SharedState.h"
#include "editors/ProfileFile.h"

void fuzz::MakeSeeds(Seeds& seeds) {
    const editors::ProfileBytes written = editors::EncodeProfile(WrittenConfig());
    seeds.Add("written.profile", {written.begin(), written.end()});
    const editors::ProfileBytes defaults = editors::EncodeProfile(defaultConfig);
    seeds.Add("default.profile", {defaults.begin(), defaults.end()});
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ResetLibrary();
    const std::string path = fuzz::ScratchFolder() + "/input.profile";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const ConfigImage before = fuzz::WrittenConfig();
    configState.controllerConfig = before;

    fuzz::Desktop().QueueFileToOpen(path);
    editors::loadProfile();

    const auto messages = fuzz::Desktop().Messages();
    if (!messages.empty()) {
        ORVIX_FUZZ_RULE(messages.size() == 1);
        ORVIX_FUZZ_RULE(messages[0].text == editors::kProfileNotValid);
        ORVIX_FUZZ_RULE(configState.controllerConfig == before);
        ORVIX_FUZZ_RULE(!configState.updatesPending && !configState.featureDataChanged);
        return 0;
    }
    ORVIX_FUZZ_RULE(size == editors::kProfileSize);
    ORVIX_FUZZ_RULE(ConfigLayoutMatches(configState.controllerConfig));
    ORVIX_FUZZ_RULE(core::ReadLe16(configState.controllerConfig.data(), kFirmwareVersionOffset) ==
                    bundledFirmwareVersion);
    ORVIX_FUZZ_RULE(configState.updatesPending && configState.featureDataChanged);
    // What was taken is the file's image, and saving it gives the same profile back.
    const editors::ProfileBytes again = editors::EncodeProfile(configState.controllerConfig);
    for (std::size_t i = editors::kProfileImageOffset; i < editors::kProfileSize; ++i) {
        const bool firmwareField = i - editors::kProfileImageOffset - kFirmwareVersionOffset < 2;
        ORVIX_FUZZ_RULE(firmwareField || again[i] == data[i]);
    }
    return 0;
}
