// Read-back after writes: differences found and named, sums used where they save transfers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "controller/Attachment.h"
#include "controller/ConfigImage.h"
#include "controller/ConfigWrite.h"
#include "controller/FullUpdate.h"
#include "controller/ReadBack.h"
#include "controller/ScreenPictures.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/StateReset.h"
#include "device/Commands.h"
#include "sim/SimulatedHidPort.h"

namespace {

// Runs flash writes against a simulated controller and checks what the read-back concludes. The
// fixture holds the controller, the port in front of it and the report a full update fills;
// attaching through that port sets up the link the tests use. Each test then writes or verifies,
// and judges the outcome by the range of the last mismatch, the captured log lines or the number
// of requests of one kind. Those counts hold only if the request log is cleared after any
// preparation.
constexpr int kRapidFire = 202;

class ReadBackTest : public testing::Test {
protected:
    void SetUp() override {
        core::SetInstantPauses(true);
        core::StartLogCapture();
        device::SetHidPort(&port);
        ASSERT_EQ(AttachController(nullptr).status, AttachStatus::Attached);
        controller->ClearRequestLog();
    }
    // gtest calls this before it destroys the fixture, so the port registered by raw pointer still
    // exists while the state is reset.
    void TearDown() override { core::ResetAllState(); }

    int Requests(std::uint8_t code) const {
        const auto requests = controller->Requests();
        return static_cast<int>(
            std::count_if(requests.begin(), requests.end(),
                          [code](const sim::RequestRecord& r) { return r.code == code; }));
    }
    // Matches a whole line exactly, so a change of wording or number format in the logged text
    // fails the tests that use it.
    bool Logged(const std::string& line) const {
        const auto lines = core::CapturedLogLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Every slot changed: four slot areas that touch the configuration page and each other.
    void ChangeEverySlot() {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            SetSlotFeatureCode(slot, kRapidFire);
            MarkSlotChanged(slot);
        }
    }
    // Runs the worker on the calling thread, so report is final on return. The snapshot is taken
    // here, so slots must be changed beforehand.
    void RunFullUpdate() { FullUpdateWorker(LinkForWorker(), *TakeFullUpdateSnapshot(), report); }

    // Built with the fixture, before SetUp attaches, so the flash already holds a sealed default
    // configuration. gtest makes a new fixture for each test, so worn pages and pending faults
    // don't carry over.
    std::shared_ptr<sim::SimulatedController> controller = [] {
        sim::ControllerSetup setup;
        auto made = std::make_shared<sim::SimulatedController>(setup);
        ConfigImage image = defaultConfig;
        SealConfig(image);
        made->LoadFlash(kConfigFlashOffset, image.data(), image.size());
        return made;
    }();
    // Must stay declared below controller, because members are initialised in declaration order
    // and this one takes controller.
    sim::SimulatedHidPort port{controller};
    WorkerReport report;
};

TEST_F(ReadBackTest, AFullUpdateReadsTheImageAndSumsTheTouchingAreasOnce) {
    ChangeEverySlot();
    RunFullUpdate();
    EXPECT_FALSE(report.writeFailed);
    // The image read back in full; the image's page and the four slot areas summed as one run.
    EXPECT_EQ(Requests(device::kCodeReadFlash), 97);
    EXPECT_EQ(Requests(device::kCodeGetFlashCrc), 1);
    EXPECT_FALSE(LastReadBackMismatch());
}

TEST_F(ReadBackTest, AWornPageFailsTheFullUpdateAndNamesTheRange) {
    ChangeEverySlot();
    // Wears out the second 4 KiB page of the third slot's area, offsets 0x1000 to 0x1FFF, which
    // lies inside the picture data.
    controller->WearOutPage(SlotPicturesFlashOffset(2) + 0x1000);
    RunFullUpdate();
    EXPECT_TRUE(report.writeFailed);
    EXPECT_STRNE(report.statusLine, "Complete");
    const auto range = LastReadBackMismatch();
    ASSERT_TRUE(range);
    // The page's bytes stayed erased; the first and last that should have been programmed are named.
    EXPECT_GE(range->first, SlotPicturesFlashOffset(2) + 0x1000);
    // Bounds rather than exact addresses: a picture byte of 0xFF equals erased flash, so the first
    // or last difference can lie inside the page's edges.
    EXPECT_LE(range->last, SlotPicturesFlashOffset(2) + 0x1FFF);
    char line[64];
    std::snprintf(line, sizeof line, "Read-back - flash differs at 0x%05X-0x%05X", range->first, range->last);
    EXPECT_TRUE(Logged(line));
}

TEST_F(ReadBackTest, AWornConfigurationPageFailsTheQuickWrite) {
    controller->WearOutPage(kConfigFlashOffset);
    SetSlotActivation(0, 0x13);
    EXPECT_FALSE(QuickWrite());
    const auto range = LastReadBackMismatch();
    ASSERT_TRUE(range);
    EXPECT_GE(range->first, kConfigFlashOffset);
    // Within the image and the padding its last, short request programs.
    EXPECT_LT(range->last, kConfigFlashOffset + (kConfigSize + 15) / 16 * 16);
    // No version request follows a write that did not take.
    EXPECT_EQ(Requests(device::kCodeGetFirmwareVersion), 0);
}

TEST_F(ReadBackTest, ASumThatDiffersOverRightBytesNamesTheWholeRun) {
    ChangeEverySlot();
    // Only the sum's answer is falsified; the flash holds the right bytes, so no single byte can
    // be named.
    controller->FailNextRequest(device::kCodeGetFlashCrc, sim::Fault::CrcMismatch);
    RunFullUpdate();
    EXPECT_TRUE(report.writeFailed);
    const auto range = LastReadBackMismatch();
    ASSERT_TRUE(range);
    EXPECT_EQ(range->first, kConfigFlashOffset);
    // The range's last address is inclusive, hence the minus one.
    EXPECT_EQ(range->last, SlotPicturesFlashOffset(3) + kSlotBlockLengthWithBanner - 1);
}

TEST_F(ReadBackTest, AControllerThatStopsAnsweringIsAFailedReadBack) {
    controller->FailNextRequest(device::kCodeReadFlash, sim::Fault::NoReply);
    const ConfigImage image = defaultConfig;
    EXPECT_EQ(VerifyFlash(*CurrentLink(), {ConfigBlockArea(image)}).result, ReadBackResult::Unreadable);
    EXPECT_TRUE(Logged("Read-back - the controller did not answer"));
    // A range is recorded only for bytes known to differ, so silence leaves none.
    EXPECT_FALSE(LastReadBackMismatch());
}

TEST_F(ReadBackTest, ShortAreasAreReadAndSeparateAreasSummedEach) {
    const std::vector<std::uint8_t> small(40, 0x12);
    const std::vector<std::uint8_t> large(4096, 0x34);
    auto& link = *CurrentLink();
    // Erases three 4 KiB pages, 0x90000 to 0x92FFF, one for each write below.
    ASSERT_TRUE(device::EraseFlash(link, 0x90000, 0x3000));
    ASSERT_TRUE(device::WriteFlash(link, 0x90000, small.data(), 40, device::Progress::Silent));
    ASSERT_TRUE(device::WriteFlash(link, 0x91000, large.data(), 4096, device::Progress::Silent));
    ASSERT_TRUE(device::WriteFlash(link, 0x92000, large.data(), 4096, device::Progress::Silent));
    controller->ClearRequestLog();
    // The last argument is the programmed length: 40 bytes fill three 16-byte units, 48. This area
    // ends at 0x90030, short of 0x91000, while the second ends exactly where the third starts, at
    // 0x92000.
    const FlashAreas areas = {WrittenArea(0x90000, small.data(), 40, 48),
                              WrittenArea(0x91000, large.data(), 4096, 4096),
                              WrittenArea(0x92000, large.data(), 4096, 4096)};
    EXPECT_TRUE(VerifyFlash(link, areas).Matches());
    // 40 bytes are three reads; the two touching pages one sum.
    EXPECT_EQ(Requests(device::kCodeReadFlash), 3);
    EXPECT_EQ(Requests(device::kCodeGetFlashCrc), 1);
}

} // namespace
