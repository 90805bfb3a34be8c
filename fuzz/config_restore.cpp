// The configuration image and the combo block as attachment reads them from the controller's flash, the
// selection restored from the block, and that selection completed, packed and restored again.
#include <algorithm>
#include <cstring>

#include "FuzzSupport.h"
#include "controller/ComboBlock.h"
#include "controller/ComboSelection.h"
#include "controller/ConfigImage.h"
#include "core/ByteOrder.h"
#include "core/SharedState.h"
#include "device/ControllerLink.h"

namespace {

constexpr std::size_t kVersionBytes = 2;

// A library in which every id names a sequence, of a length the id decides, so blocks fill up and overflow.
const std::array<std::uint8_t, kSequenceCapacity> kSequenceBytes = [] {
    std::array<std::uint8_t, kSequenceCapacity> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 13);
    }
    return bytes;
}();

bool LookUp(std::uint32_t id, std::uint32_t& length, const std::uint8_t*& data, const char*& name,
            const char*& gameName) {
    if (id % 5 == 0) {
        return false; // not in this library
    }
    length = id * 37 % 1200 + 1;
    data = kSequenceBytes.data();
    name = "Fuzzed combo";
    gameName = "Fuzzed game";
    return true;
}

bool ValidSelectionIds() {
    if (comboSelection.selectedCount < 0 || comboSelection.selectedCount > kMaxSequences) {
        return false;
    }
    for (int entry = 0; entry < comboSelection.selectedCount; ++entry) {
        if (comboSelection.selectedIds[entry] == 0 || comboSelection.selectedIds[entry] == 0xFFFF) {
            return false;
        }
    }
    return true;
}

} // namespace

void fuzz::MakeSeeds(Seeds& seeds) {
    const ConfigImage image = WrittenConfig();
    const Bytes block = BuiltComboBlock();
    Bytes seed = {static_cast<std::uint8_t>(bundledFirmwareVersion & 0xFF),
                  static_cast<std::uint8_t>(bundledFirmwareVersion >> 8)};
    seed.insert(seed.end(), image.begin(), image.end());
    seed.insert(seed.end(), block.begin(), block.end());
    seeds.Add("written.bin", seed);
    // The same image for another firmware: the defaults take its place.
    seed[0] ^= 1;
    seeds.Add("other-firmware.bin", seed);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kVersionBytes) {
        return 0;
    }
    fuzz::ResetLibrary();
    const int version = core::ReadLe16(data, 0);
    fuzz::Bytes flash(kConfigSize + kComboBlockSize, 0xFF);
    std::copy_n(data + kVersionBytes, std::min(size - kVersionBytes, flash.size()), flash.begin());
    fuzz::SimulatedBench bench;
    bench.controller->LoadFlash(kConfigFlashOffset, flash.data(), kConfigSize);
    bench.controller->LoadFlash(kComboFlashOffset, flash.data() + kConfigSize, kComboBlockSize);
    device::SetHidPort(&bench.port);
    const auto link = device::CreateLink();
    ORVIX_FUZZ_RULE(device::OpenController(*link));

    const ConfigRead read = ReadControllerConfig(*link, version);
    ORVIX_FUZZ_RULE(read != ConfigRead::Failed);
    // The reading only reports; what the player is told is the shell's.
    ORVIX_FUZZ_RULE(fuzz::Desktop().Messages().empty());

    const bool reset = read == ConfigRead::ResetToDefaults;
    const bool blockZero = std::all_of(comboSelection.comboBlock.begin(), comboSelection.comboBlock.end(),
                                       [](auto b) { return b == 0; });
    if (reset) {
        // Attachment's rule: the image is the default one, or one that passed validation.
        ORVIX_FUZZ_RULE(configState.controllerConfig == defaultConfig);
        ORVIX_FUZZ_RULE(blockZero && comboSelection.selectedCount == 0);
        ORVIX_FUZZ_RULE(configState.updatesPending && configState.featureDataChanged);
    } else {
        ConfigImage stored{};
        std::copy_n(flash.begin(), kConfigSize, stored.begin());
        core::WriteLe16(stored.data(), kChecksumOffset, 0);
        ORVIX_FUZZ_RULE(configState.controllerConfig == stored);
        ORVIX_FUZZ_RULE(ConfigLayoutMatches(configState.controllerConfig));
        ORVIX_FUZZ_RULE(core::ReadLe16(configState.controllerConfig.data(), kFirmwareVersionOffset) ==
                        version);
        bool holdsCombos = false;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            holdsCombos = holdsCombos || SlotFeatureCode(slot) == FeatureCode(FEATURE_COMBO_SEQUENCES);
        }
        ORVIX_FUZZ_RULE(holdsCombos ? std::equal(comboSelection.comboBlock.begin(),
                                                 comboSelection.comboBlock.end(), flash.begin() + kConfigSize)
                                    : blockZero);
    }
    ORVIX_FUZZ_RULE(ValidSelectionIds());

    // Completed from a library, packed and restored, the selection keeps its ids, within the block's room.
    SetComboLookup(&LookUp);
    ORVIX_FUZZ_RULE(ResolveSelectedCombos(comboSelection));
    ORVIX_FUZZ_RULE(ValidSelectionIds());
    std::size_t bytes = 0;
    for (int entry = 0; entry < comboSelection.selectedCount; ++entry) {
        ORVIX_FUZZ_RULE(comboSelection.selectedData[entry] != nullptr &&
                        comboSelection.selectedNames[entry] != nullptr);
        ORVIX_FUZZ_RULE(comboSelection.selectedIds[entry] % 5 != 0);
        bytes += comboSelection.selectedLengths[entry];
    }
    ORVIX_FUZZ_RULE(bytes <= kSequenceCapacity);
    const std::vector<std::uint32_t> ids(comboSelection.selectedIds,
                                         comboSelection.selectedIds + comboSelection.selectedCount);
    buildComboBlock(comboSelection);
    restoreSelectionFromBlock();
    ORVIX_FUZZ_RULE(std::vector<std::uint32_t>(comboSelection.selectedIds,
                                               comboSelection.selectedIds + comboSelection.selectedCount) ==
                    ids);
    return 0;
}
