// orvix-assetgen: writes the window fonts and the controller's pictures into a folder at build time, or a
// contact sheet of those pictures for a person to look at.
//
//   orvix-assetgen <output folder>
//   orvix-assetgen --contact <generated folder> <contact sheet PNG>
//   orvix-assetgen --badges <generated folder> <contact sheet PNG>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/assetgen/ContactSheet.h"
#include "tools/assetgen/ControllerPictures.h"
#include "tools/assetgen/EngineFonts.h"
#include "tools/assetgen/Outputs.h"

namespace {

// Runs one of three jobs chosen by the arguments and turns its outcome into the exit code.
// Generate makes the folder, then passes each font description and picture to a WriteFile
// overload, both of which end in this one; it replaces the file's old content with the bytes as
// given. Errors travel as exceptions up to main, which prints them.
void WriteFile(const std::filesystem::path& path, const void* bytes, std::size_t length) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(length));
    // A failed open also leaves the stream in a failed state, so this test covers the open as well
    // as the write.
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void WriteFile(const std::filesystem::path& path, const assetgen::Bytes& bytes) {
    WriteFile(path, bytes.data(), bytes.size());
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    WriteFile(path, text.data(), text.size());
}

void Generate(const std::filesystem::path& folder) {
    using namespace assetgen;
    // Has to come first: WriteEngineFont puts its texture into this folder itself.
    std::filesystem::create_directories(folder);
    // The description is an argument, so the texture is already written when the description file
    // is opened.
    WriteFile(folder / kSmallFontDescriptionFile,
              WriteEngineFont(EngineFontSize::Small, (folder / kSmallFontTextureFile).string()));
    WriteFile(folder / kLargeFontDescriptionFile,
              WriteEngineFont(EngineFontSize::Large, (folder / kLargeFontTextureFile).string()));

    // The pictures are all built in memory before the first is written, so an exception here
    // leaves only the font files renewed.
    const ControllerPictures pictures = BuildControllerPictures();
    WriteFile(folder / kSlotTilesNormalFile, pictures.slotTilesNormal);
    WriteFile(folder / kSlotTilesHighlightedFile, pictures.slotTilesHighlighted);
    WriteFile(folder / kFeatureIconsFile, pictures.featureIcons);
    WriteFile(folder / kBadgeOverlaysFile, pictures.badgeOverlays);
    WriteFile(folder / kFeatureBannersFile, pictures.featureBanners);
    WriteFile(folder / kComboFramesFile, pictures.comboFrames);
    WriteFile(folder / kControllerFontWhiteFile, pictures.fontWhite);
    WriteFile(folder / kControllerFontOrangeFile, pictures.fontOrange);
    WriteFile(folder / kControllerGlyphsFile, pictures.glyphRecords);
}

} // namespace

// Exit codes: 0 for success, 1 for a failed job, 2 for arguments that fit no form.
int main(int argc, char** argv) {
    try {
        const std::string first = argc > 1 ? argv[1] : "";
        // A lone --contact or --badges falls through to the usage text instead of becoming a
        // folder name.
        if (argc == 2 && first != "--contact" && first != "--badges") {
            Generate(first);
            return 0;
        }
        if (argc == 4 && first == "--contact") {
            return assetgen::WriteControllerContactSheet(argv[2], argv[3]) ? 0 : 1;
        }
        if (argc == 4 && first == "--badges") {
            return assetgen::WriteBadgeContactSheet(argv[2], argv[3]) ? 0 : 1;
        }
        std::fprintf(
            stderr,
            "usage: %s <output folder>\n       %s --contact|--badges <generated folder> <sheet.png>\n",
            argv[0], argv[0]);
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orvix-assetgen: %s\n", error.what());
        return 1;
    }
}
