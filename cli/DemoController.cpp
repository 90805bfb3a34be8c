// The demo controller and its kept flash.
#include "cli/DemoController.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "controller/ExpectedFlash.h"
#include "controller/FirmwareImage.h"
#include "core/ByteOrder.h"
#include "core/SharedState.h"
#include "engine/EngineCore.h"

namespace cli {
namespace {

// Builds a simulated controller from a flash file, or from the default configuration when there is
// no usable file, and writes the flash back when the object is destroyed. The factory version is
// one below the bundled one, so a fresh demo controller has an upgrade to make.
constexpr int kFactoryFirmwareVersion = bundledFirmwareVersion - 1;
constexpr int kComebackMilliseconds = 300;

std::vector<std::uint8_t> KeptFlash() {
    std::ifstream file(DemoController::FlashFilePath(), std::ios::binary);
    std::vector<std::uint8_t> flash((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A missing file reads as empty, and one of any other size is dropped, so callers get either a
    // full flash or nothing.
    if (flash.size() != sim::kFlashSize) {
        flash.clear();
    }
    return flash;
}

// Needs a full flash, as the comparison does not check the size.
bool Signed(const std::vector<std::uint8_t>& flash) {
    return std::memcmp(flash.data() + kFirmwareFlashOffset, kFirmwareSignature, kFirmwareSignatureLength) ==
           0;
}

void ProgramFactory(sim::SimulatedController& controller) {
    ConfigImage image = defaultConfig;
    core::WriteLe16(image.data(), kFirmwareVersionOffset, kFactoryFirmwareVersion);
    // Sealed after the version is written, so that the seal is made over the final content.
    SealConfig(image);
    for (const FlashArea& area : ExpectedFlash(image, ComboSelection{}, nullptr)) {
        controller.LoadFlash(area.offset, area.bytes.data(), area.bytes.size());
    }
}

std::shared_ptr<sim::SimulatedController> MakeController() {
    const std::vector<std::uint8_t> kept = KeptFlash();
    sim::ControllerSetup setup;
    setup.comeback = sim::Comeback::AfterDelay;
    setup.comebackDelayMilliseconds = kComebackMilliseconds;
    // At the pace of a real USB connection, so the progress is there to be watched.
    setup.timingModel = true;
    setup.oldFirmwareVersion = kFactoryFirmwareVersion;
    setup.upgradedFirmwareVersion = bundledFirmwareVersion;
    // The version is not stored separately but told from the signature in the flash. The empty
    // test comes first because Signed must not read an empty vector.
    setup.firmwareVersion = !kept.empty() && Signed(kept) ? bundledFirmwareVersion : kFactoryFirmwareVersion;
    auto controller = std::make_shared<sim::SimulatedController>(setup);
    if (kept.empty()) {
        ProgramFactory(*controller);
    } else {
        controller->LoadFlash(0, kept.data(), kept.size());
    }
    return controller;
}

} // namespace

// controller_ is declared before port_, so it already exists when port_ is given it.
DemoController::DemoController() : controller_(MakeController()), port_(controller_) {}

// Writes a ".part" file and renames it over the old one, so a failed write leaves the previous
// flash in place.
DemoController::~DemoController() {
    const std::string path = FlashFilePath();
    const std::string temporary = path + ".part";
    // Takes the error instead of an exception; a folder that could not be made shows up as a
    // failed write below.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const std::vector<std::uint8_t> flash = controller_->Flash(0, sim::kFlashSize);
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(flash.data()), static_cast<std::streamsize>(flash.size()));
    // Closing flushes the last bytes, so the test below sees their errors too.
    file.close();
    if (!file || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
    }
}

std::string DemoController::FlashFilePath() {
    return engine::LogFilePath("demo-controller.flash");
}

} // namespace cli
