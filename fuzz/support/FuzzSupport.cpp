// The shared start of every fuzz target: writing seeds on request, resetting the library, the scratch folder
// and the simulated controller the device targets talk to.
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "controller/ComboBlock.h"
#include "controller/ComboSelection.h"
#include "controller/FirmwareImage.h"
#include "core/ByteOrder.h"
#include "core/Clock.h"
#include "core/SharedState.h"
#include "core/StateReset.h"

namespace fuzz {
namespace {

constexpr const char* kSeedsFlag = "--write-seeds=";

platform::ScriptedDesktop* desktop = nullptr;

// Writes the target's seeds into the folder, one file each.
void writeSeeds(const std::string& folder) {
    Seeds seeds;
    MakeSeeds(seeds);
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : seeds.All()) {
        std::ofstream(std::filesystem::path(folder) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::printf("%zu seeds written to %s\n", seeds.All().size(), folder.c_str());
}

// Sequences for a selection; the combo library sits above the controller code, and the block only needs
// bytes and ids.
const std::uint8_t kSequenceA[] = {1, 2, 3, 4, 5, 6, 7, 8};
const std::uint8_t kSequenceB[] = {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
const std::uint8_t kSequenceC[] = {21, 22, 23, 24};

} // namespace

void Seeds::Add(const std::string& name, const Bytes& bytes) {
    seeds_.emplace_back(name, bytes);
}

void RuleBroken(const char* rule, const char* file, int line) {
    std::fprintf(stderr, "==ORVIX== rule broken at %s:%d: %s\n", file, line, rule);
    std::abort();
}

void ResetLibrary() {
    core::ResetAllState();
    core::SetInstantPauses(true);
    delete desktop;
    desktop = new platform::ScriptedDesktop();
    platform::SetDesktop(desktop);
}

platform::ScriptedDesktop& Desktop() {
    return *desktop;
}

const std::string& ScratchFolder() {
    static const std::string folder = [] {
        std::string name = (std::filesystem::temp_directory_path() / "orvix-fuzz-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        static const std::string removed = name;
        std::atexit([] { std::filesystem::remove_all(removed); });
        return name;
    }();
    return folder;
}

ConfigImage WrittenConfig() {
    ConfigImage image = defaultConfig;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        core::WriteLe32(image.data(), IconColourOffset(slot), static_cast<std::uint32_t>(3 * slot + 1));
    }
    image[SlotTableOffset(3) + 1] = static_cast<std::uint8_t>(FeatureCode(FEATURE_COMBO_SEQUENCES));
    SealConfig(image);
    return image;
}

Bytes BuiltComboBlock() {
    const std::uint8_t* sequences[] = {kSequenceA, kSequenceB, kSequenceC};
    const std::uint32_t lengths[] = {sizeof kSequenceA, sizeof kSequenceB, sizeof kSequenceC};
    emptySelection();
    for (int i = 0; i < 3; ++i) {
        comboSelection.selectedIds[i] = static_cast<std::uint32_t>(101 + 7 * i);
        comboSelection.selectedLengths[i] = lengths[i];
        comboSelection.selectedData[i] = sequences[i];
        comboSelection.selectedNames[i] = "Seed combo";
        comboSelection.selectedGameNames[i] = "Seed game";
    }
    comboSelection.selectedCount = 3;
    buildComboBlock(comboSelection);
    const Bytes block(comboSelection.comboBlock.begin(), comboSelection.comboBlock.end());
    ResetComboSelection();
    return block;
}

SimulatedBench::SimulatedBench()
    : controller(std::make_shared<sim::SimulatedController>()), port(controller) {
    const ConfigImage image = WrittenConfig();
    controller->LoadFlash(kConfigFlashOffset, image.data(), image.size());
    const Bytes block = BuiltComboBlock();
    controller->LoadFlash(kComboFlashOffset, block.data(), block.size());
    const data::Bytes firmware = FirmwareImage();
    controller->LoadFlash(kFirmwareFlashOffset, firmware.data(), firmware.size());
}

} // namespace fuzz

// libFuzzer calls this before reading its own flags: "--write-seeds=FOLDER" writes the target's seeds and
// ends the run.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Nothing here may reach a real display or the player's log folder.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], fuzz::kSeedsFlag, std::strlen(fuzz::kSeedsFlag)) == 0) {
            fuzz::ResetLibrary();
            fuzz::writeSeeds((*argv)[i] + std::strlen(fuzz::kSeedsFlag));
            std::exit(0);
        }
    }
    return 0;
}
