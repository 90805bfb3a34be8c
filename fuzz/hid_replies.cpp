// The controller's replies passed, corrupted, replaced, lost, late, repeated or cut short, through
// attachment, the quick write, the full update and the firmware upgrade, over the simulator. Whatever the
// replies, an attached image is the default or one that passed validation, and an operation that reports
// success has left in the controller's flash what it was to write.
#include <algorithm>
#include <cstring>

#include <fuzzer/FuzzedDataProvider.h>

#include "FaultyReplies.h"
#include "FuzzSupport.h"
#include "controller/Attachment.h"
#include "controller/ComboSelection.h"
#include "controller/ConfigImage.h"
#include "controller/ConfigWrite.h"
#include "controller/FirmwareImage.h"
#include "controller/FirmwareUpgrade.h"
#include "controller/FullUpdate.h"
#include "core/ByteOrder.h"
#include "core/WorkerReport.h"

namespace {

enum class Operation { Attach, QuickWrite, FullUpdate, FirmwareUpgrade };

bool FlashHolds(const sim::SimulatedController& controller, std::uint32_t offset, const std::uint8_t* bytes,
                std::size_t length) {
    const std::vector<std::uint8_t> flash = controller.Flash(offset, static_cast<std::uint32_t>(length));
    return std::equal(flash.begin(), flash.end(), bytes);
}

void CheckAttachedImage() {
    if (!controllerStatus.controllerPresent) {
        return;
    }
    const bool validated = ConfigLayoutMatches(configState.controllerConfig) &&
                           core::ReadLe16(configState.controllerConfig.data(), kFirmwareVersionOffset) ==
                               controllerStatus.controllerFirmwareVersion &&
                           core::ReadLe16(configState.controllerConfig.data(), kChecksumOffset) == 0;
    ORVIX_FUZZ_RULE(configState.controllerConfig == defaultConfig || validated);
    ORVIX_FUZZ_RULE(comboSelection.selectedCount >= 0 && comboSelection.selectedCount <= kMaxSequences);
}

// An edit the player made: a slot's colour, so the image to write differs from the controller's.
void EditSlot() {
    SetSlotIconColour(1, 9);
    MarkSlotChanged(1);
    configState.updatesPending = true;
}

} // namespace

void fuzz::MakeSeeds(Seeds& seeds) {
    // The provider reads numbers from the input's end: the operation is the last byte, then the replies to
    // pass (two bytes, high first), then a fate and its parameters. One seed per operation with every reply
    // passed, and one per fate early, midway and late in the operation.
    for (std::uint8_t operation = 0; operation < 4; ++operation) {
        const std::string name = "op" + std::to_string(operation);
        seeds.Add(name + "-clean.bin", {operation});
        for (const int passed : {3, 120, 700, 2100}) {
            for (std::uint8_t fate = 1; fate < 7; ++fate) {
                seeds.Add(name + "-pass" + std::to_string(passed) + "-fate" + std::to_string(fate) + ".bin",
                          {0x41, 0x05, fate, static_cast<std::uint8_t>(passed & 0xFF),
                           static_cast<std::uint8_t>(passed >> 8), operation});
            }
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ResetLibrary();
    FuzzedDataProvider input(data, size);
    const auto operation = input.PickValueInArray(
        {Operation::Attach, Operation::QuickWrite, Operation::FullUpdate, Operation::FirmwareUpgrade});
    fuzz::SimulatedBench bench;
    if (operation == Operation::FirmwareUpgrade) {
        // A blank firmware area, so what the upgrade leaves there is its own doing.
        const std::vector<std::uint8_t> blank(kFirmwareImageSize, 0xFF);
        bench.controller->LoadFlash(kFirmwareFlashOffset, blank.data(), blank.size());
    }
    fuzz::ReplyScript script(input);
    fuzz::FaultyRepliesPort port(bench.port, script);
    device::SetHidPort(&port);

    AttachController(nullptr);
    CheckAttachedImage();
    const auto link = CurrentLink();
    if (!controllerStatus.controllerPresent || !link) {
        return 0;
    }

    // The record the workers report through, as the shell keeps one.
    WorkerReport report;
    switch (operation) {
    case Operation::Attach:
        break;
    case Operation::QuickWrite:
        EditSlot();
        if (QuickWrite()) {
            ORVIX_FUZZ_RULE(FlashHolds(*bench.controller, kConfigFlashOffset,
                                       configState.controllerConfig.data(), kConfigSize));
            ORVIX_FUZZ_RULE(!configState.featureDataChanged);
        }
        break;
    case Operation::FullUpdate: {
        EditSlot();
        const auto snapshot = TakeFullUpdateSnapshot();
        report.writerBusy = true;
        FullUpdateWorker(LinkForWorker(), *snapshot, report);
        ORVIX_FUZZ_RULE(!report.writerBusy);
        if (!report.writeFailed) {
            ORVIX_FUZZ_RULE(
                FlashHolds(*bench.controller, kConfigFlashOffset, snapshot->image.data(), kConfigSize));
        }
        break;
    }
    case Operation::FirmwareUpgrade: {
        report.firmwareWorkerRunning = true;
        FirmwareWorker(LinkForWorker(), report);
        if (!report.firmwareWorkerRunning) {
            const data::Bytes image = FirmwareImage();
            ORVIX_FUZZ_RULE(FlashHolds(*bench.controller, kFirmwareFlashOffset, image.data(), image.size()));
            ORVIX_FUZZ_RULE(bench.controller->ResetPending());
        }
        break;
    }
    }
    // A reset takes the controller off the bus, and the removal notice detaches it; when it comes back,
    // attaching again holds to the same rules.
    if (bench.controller->ResetPending()) {
        DetachController();
        bench.controller->CompleteReset();
        AttachController(nullptr);
        CheckAttachedImage();
    }
    return 0;
}
