// Opening the controller, single reports and the burst's pipelining and progress, against the simulator.
#include "device/ControllerLink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "LinkFixture.h"
#include "device/Commands.h"

namespace {

using LinkTest = LinkFixture;

// Version requests as a burst: complete reports, report ID first.
std::vector<std::uint8_t> VersionRequests(int count) {
    // Each report is 33 bytes, and the vector starts zeroed, so the report ID in front of each
    // payload is 0.
    std::vector<std::uint8_t> requests(static_cast<std::size_t>(count) * 33);
    for (int i = 0; i < count; ++i) {
        // FrameRequest takes the 32-byte payload, so one byte is stepped over: report 2 starts at
        // byte 66 and its payload at 67.
        device::FrameRequest(requests.data() + i * 33 + 1, device::kCodeGetFirmwareVersion);
    }
    return requests;
}

std::vector<int> GroupWaits() {
    // Collects the sizes in the order waited for. The wait lines are logged only while the report
    // trace is on, so the caller has to turn it on first.
    std::vector<int> groups;
    for (const std::string& line : core::CapturedLogLines()) {
        int transfers = 0;
        // A result of 1 means a number was read. The trace lines for single reports fail at the
        // word "wait" and are passed over.
        if (std::sscanf(line.c_str(), "HID wait %d transfers", &transfers) == 1) {
            groups.push_back(transfers);
        }
    }
    return groups;
}

TEST_F(LinkTest, OpensTheFirstControllerInterfaceThatOpens) {
    // Three interfaces are lined up: a foreign one, one with the right numbers that cannot be
    // opened, and a working one. The search must get past the first two.
    sim::ControllerSetup setup;
    setup.path = "/dev/hidraw-sim1";
    auto second = std::make_shared<sim::SimulatedController>(setup);
    sim::SimulatedHidPort twoInterfaces;
    twoInterfaces.AddOtherInterface({"/dev/hidraw-keyboard", 0x046D, 0xC31C});
    twoInterfaces.AddOtherInterface(
        {"/dev/hidraw-sim0", settings::kControllerVendorId, settings::kControllerProductId},
        device::OpenResult::Failed);
    twoInterfaces.AddController(second);
    device::SetHidPort(&twoInterfaces);

    ASSERT_TRUE(device::OpenController(*link));
    EXPECT_TRUE(link->isOpen);
    EXPECT_EQ(link->inputReportByteLength, 33);
    EXPECT_EQ(link->outputReportByteLength, 33);
    EXPECT_EQ(twoInterfaces.OpenAttempts("/dev/hidraw-keyboard"), 0); // not ours: never opened
    // A failed open is tried once and does not end the search.
    EXPECT_EQ(twoInterfaces.OpenAttempts("/dev/hidraw-sim0"), 1);
    int version = 0;
    EXPECT_TRUE(device::GetFirmwareVersion(*link, version));
    // The request arriving here proves that the link leads to the third interface.
    EXPECT_EQ(second->RequestCount(), 1);
}

TEST_F(LinkTest, NoControllerOrOnlyRefusedOnes) {
    controller->Unplug();
    EXPECT_FALSE(device::OpenController(*link));
    EXPECT_FALSE(link->isOpen);
    // A missing controller is an ordinary state and must leave no line in the log.
    EXPECT_TRUE(core::CapturedLogLines().empty());

    controller->Plug();
    port.DenyOpens(sim::kDefaultControllerPath, 1);
    // Only one open is refused, so a second try would have succeeded: OpenController does not
    // retry, unlike OpenControllerPath.
    EXPECT_FALSE(device::OpenController(*link));
    EXPECT_EQ(CountLines("Controller at /dev/hidraw-sim0 cannot be opened: permission denied (install "
                         "packaging/70-orvix-controller.rules)"),
              1);
}

TEST_F(LinkTest, OpeningANotifiedPath) {
    port.AddOtherInterface({"/dev/hidraw-keyboard", 0x046D, 0xC31C});
    EXPECT_FALSE(device::OpenControllerPath(*link, "/dev/hidraw-keyboard"));
    // The vendor and product numbers rule the device out before it is opened, and without a log
    // line.
    EXPECT_EQ(port.OpenAttempts("/dev/hidraw-keyboard"), 0);
    EXPECT_TRUE(core::CapturedLogLines().empty());

    EXPECT_FALSE(device::OpenControllerPath(*link, "/dev/hidraw-gone"));
    // A path that leads to no device is logged, in contrast to the foreign device above.
    EXPECT_EQ(CountLines("HidDevHandle = INVALID_HANDLE_VALUE"), 1);
    EXPECT_FALSE(link->handle);

    EXPECT_TRUE(device::OpenControllerPath(*link, sim::kDefaultControllerPath));
    EXPECT_TRUE(link->isOpen);
}

TEST_F(LinkTest, PermissionRefusedRightAfterArrivalIsRetried) {
    port.DenyOpens(sim::kDefaultControllerPath, 3);
    EXPECT_TRUE(device::OpenControllerPath(*link, sim::kDefaultControllerPath));
    // Three refusals cost three pauses of 100 ms, and the fourth attempt opens the device.
    EXPECT_EQ(core::RequestedPauseMilliseconds(), 300);
    // Refusals that are overcome by retrying must not be logged.
    EXPECT_TRUE(core::CapturedLogLines().empty());

    device::CloseLink(*link);
    // Clears the 300 ms already counted, so that the total below belongs to the second opening
    // alone.
    core::ResetClock();
    core::SetInstantPauses(true);
    // Far more refusals than there are retries, so the opening has to give up.
    port.DenyOpens(sim::kDefaultControllerPath, 1000);
    EXPECT_FALSE(device::OpenControllerPath(*link, sim::kDefaultControllerPath));
    // The port counts through the whole test: four attempts from the first opening, then one first
    // try and its retries.
    EXPECT_EQ(port.OpenAttempts(sim::kDefaultControllerPath), 4 + 1 + device::kPermissionRetries);
    EXPECT_EQ(core::RequestedPauseMilliseconds(), 1000);
    EXPECT_EQ(core::CapturedLogLines(),
              (std::vector<std::string>{"HidDevHandle = INVALID_HANDLE_VALUE",
                                        "Controller at /dev/hidraw-sim0 cannot be opened: permission denied "
                                        "(install packaging/70-orvix-controller.rules)"}));
}

TEST_F(LinkTest, TransfersFailAtOnceOnAClosedOrGoneLink) {
    std::uint8_t payload[32] = {};
    std::uint8_t buffer[64];
    // A filling other than zero shows that ReadReport clears the buffer even when it fails. It
    // clears 64 bytes, more than one report, so a caller's buffer must be at least that large.
    std::memset(buffer, 0xAB, sizeof buffer);
    EXPECT_FALSE(device::ReadReport(*link, buffer));
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 64), std::vector<std::uint8_t>(64, 0));
    EXPECT_FALSE(device::WriteReport(*link, payload));
    // Even an empty burst fails on a closed link, while on an open one it succeeds.
    EXPECT_FALSE(device::TransferBurst(*link, buffer, payload, 0, device::Progress::Silent));

    Open();
    // The link is still marked open here, so the gone flag alone must stop the transfers.
    link->gone = true;
    auto requests = VersionRequests(2);
    std::vector<std::uint8_t> responses(2 * 33);
    // WriteReport takes the payload without the report ID, whereas TransferBurst takes complete
    // reports.
    EXPECT_FALSE(device::WriteReport(*link, requests.data() + 1));
    EXPECT_FALSE(
        device::TransferBurst(*link, responses.data(), requests.data(), 2, device::Progress::Silent));
    EXPECT_EQ(controller->RequestCount(), 0);
}

TEST_F(LinkTest, BurstsWaitInGroupsOfAtMostSixtyFour) {
    Open();
    // Without the trace the wait lines read by GroupWaits would be missing.
    device::SetReportTrace(true);
    struct Case {
        int count;
        std::vector<int> groups;
    };
    // Each request counts as two transfers, its write and its read. 49 requests are 98 transfers,
    // waited for as 64 and 34; 97 are 194, or three times 64 and a rest of 2.
    for (const Case& c : {Case{0, {}}, Case{48, {64, 32}}, Case{49, {64, 34}}, Case{97, {64, 64, 64, 2}}}) {
        core::StartLogCapture();
        controller->ClearRequestLog();
        auto requests = VersionRequests(c.count);
        // The extra byte keeps the buffer from being empty in the case without requests.
        std::vector<std::uint8_t> responses(static_cast<std::size_t>(c.count) * 33 + 1);
        ASSERT_TRUE(device::TransferBurst(*link, responses.data(), requests.data(), c.count,
                                          device::Progress::Silent));
        EXPECT_EQ(GroupWaits(), c.groups) << c.count;
        EXPECT_EQ(static_cast<int>(controller->Requests().size()), c.count);
        for (int i = 0; i < c.count; ++i) {
            // Responses lie 33 bytes apart with the report ID first, so the check starts one byte
            // in.
            EXPECT_TRUE(
                device::CheckResponse(responses.data() + i * 33 + 1, device::kCodeGetFirmwareVersion));
        }
    }
}

TEST_F(LinkTest, TraceShowsEveryReportInHex) {
    Open();
    int version = 0;
    EXPECT_TRUE(device::GetFirmwareVersion(*link, version));
    EXPECT_TRUE(core::CapturedLogLines().empty()); // off by default
    device::SetReportTrace(true);
    EXPECT_TRUE(device::GetFirmwareVersion(*link, version));
    const auto lines = core::CapturedLogLines();
    ASSERT_EQ(lines.size(), 2u);
    // A result of 0 from rfind with start 0 means the line begins with this text. 4B 4F 52 56 41
    // is the magic KORVA, and 03 the request code.
    EXPECT_EQ(lines[0].rfind("HID > 00 4B 4F 52 56 41 03 00 ", 0), 0u) << lines[0];
    // The version follows the code with its high byte first: 02 33 is 0x0233.
    EXPECT_EQ(lines[1].rfind("HID < 00 4B 4F 52 56 41 03 02 33 ", 0), 0u) << lines[1];
    // 33 bytes of two digits with 32 spaces between them give 98 characters, so the report is
    // shown whole.
    EXPECT_EQ(lines[0].size(), std::string("HID > ").size() + 33 * 3 - 1);
}

// Records the shown percentage each time a request goes out, to see what a burst showed between them.
class ProgressRecordingPort : public device::HidPort {
public:
    ProgressRecordingPort(device::HidPort& inner, const std::atomic<int>& shown)
        : inner_(inner), shown_(shown) {}
    std::vector<device::HidDeviceInfo> Enumerate() override { return inner_.Enumerate(); }
    std::unique_ptr<device::HidDevice> Open(const std::string& path, device::OpenResult* result) override {
        return std::make_unique<Device>(inner_.Open(path, result), shown_, seen);
    }
    // One entry for each write. The devices add to it by reference, so this port must outlive
    // them.
    std::vector<int> seen;

private:
    class Device : public device::HidDevice {
    public:
        Device(std::unique_ptr<device::HidDevice> inner, const std::atomic<int>& shown,
               std::vector<int>& seen)
            : inner_(std::move(inner)), shown_(shown), seen_(seen) {}
        std::uint16_t VendorId() const override { return inner_->VendorId(); }
        std::uint16_t ProductId() const override { return inner_->ProductId(); }
        int InputReportLength() const override { return inner_->InputReportLength(); }
        int OutputReportLength() const override { return inner_->OutputReportLength(); }
        bool Write(const std::uint8_t* report, std::size_t length, int timeout) override {
            // Taken before the write is passed on, so an entry shows what was visible until this
            // request went out.
            seen_.push_back(shown_);
            return inner_->Write(report, length, timeout);
        }
        int Read(std::uint8_t* report, std::size_t length, int timeout) override {
            return inner_->Read(report, length, timeout);
        }
        void FlushInput() override { inner_->FlushInput(); }

    private:
        std::unique_ptr<device::HidDevice> inner_;
        const std::atomic<int>& shown_;
        std::vector<int>& seen_;
    };
    device::HidPort& inner_;
    const std::atomic<int>& shown_;
};

TEST_F(LinkTest, BurstModeShowsItsOwnPercentageAndNeverOneHundred) {
    // Four requests can only give multiples of 25, so 77 marks a value the burst has not touched.
    std::atomic<int> shown{77};
    ProgressRecordingPort recording(port, shown);
    // The recorder must be in place before the link is opened, or the writes would bypass it.
    device::SetHidPort(&recording);
    Open();
    link->progressPercent = &shown;
    auto requests = VersionRequests(4);
    std::vector<std::uint8_t> responses(4 * 33);
    ASSERT_TRUE(device::TransferBurst(*link, responses.data(), requests.data(), 4, device::Progress::Report));
    // Adds the value left after the burst, since the recorder sees only the moments before writes.
    recording.seen.push_back(shown);
    // The first write still finds the old 77. The steps are 0, 25, 50 and 75, request index times
    // 100 divided by 4, so the last one stops short of 100.
    EXPECT_EQ(recording.seen, (std::vector<int>{77, 0, 25, 50, 75}));

    shown = 77;
    ASSERT_TRUE(device::TransferBurst(*link, responses.data(), requests.data(), 4, device::Progress::Silent));
    EXPECT_EQ(shown, 77);
}

TEST_F(LinkTest, BlockModeCountsAcrossBurstsAndStopsAtTheTotal) {
    Open();
    std::atomic<int> shown{0};
    link->progressPercent = &shown;
    // In this mode the percentage comes from blocksDone and blocksTotal, which carry over from one
    // burst to the next.
    link->blockProgress = true;
    link->blocksTotal = 1000;
    link->blocksDone = 996;
    auto requests = VersionRequests(3);
    std::vector<std::uint8_t> responses(3 * 33);
    ASSERT_TRUE(device::TransferBurst(*link, responses.data(), requests.data(), 3, device::Progress::Report));
    EXPECT_EQ(link->blocksDone, 999);
    // 999 * 100 / 1000 is 99.9, which is cut to 99 and not rounded up to 100.
    EXPECT_EQ(shown, 99);
    ASSERT_TRUE(device::TransferBurst(*link, responses.data(), requests.data(), 3, device::Progress::Report));
    // 999 and three more would be 1002, so the count is held at the total and the percentage
    // cannot pass 100.
    EXPECT_EQ(link->blocksDone, 1000);
    EXPECT_EQ(link->percent, 100);
    EXPECT_EQ(shown, 100);
}

TEST_F(LinkTest, BurstFailuresLogWhichWaitRanOut) {
    Open();
    struct Case {
        int count;
        int failingRequest; // counted from 1 within the burst
        const char* line;
    };
    // A full group covers 32 requests. Request 30 of 48 falls in the first, full group; request 49
    // of 50 falls in the last group of 36 transfers, whose failure has a line of its own.
    for (const Case& c : {Case{48, 30, "EMR - Timeout"}, Case{50, 49, "EMR - Timeout2"}}) {
        core::StartLogCapture();
        // The simulator numbers requests over its whole life, so those already received are added.
        controller->FailRequest(controller->RequestCount() + c.failingRequest, sim::Fault::NoReply);
        auto requests = VersionRequests(c.count);
        std::vector<std::uint8_t> responses(static_cast<std::size_t>(c.count) * 33);
        EXPECT_FALSE(device::TransferBurst(*link, responses.data(), requests.data(), c.count,
                                           device::Progress::Silent));
        EXPECT_EQ(core::CapturedLogLines(), std::vector<std::string>{c.line});
        // Answers left over from the failed burst would otherwise be taken for those of the next
        // case.
        device::FlushInput(*link);
    }
}

TEST_F(LinkTest, RemovalInTheMiddleOfABurstFailsItCleanly) {
    Open();
    // Request 100 is the middle of the burst, so there are 100 more that must not go out.
    controller->FailRequest(controller->RequestCount() + 100, sim::Fault::Removal);
    auto requests = VersionRequests(200);
    std::vector<std::uint8_t> responses(200 * 33);
    EXPECT_FALSE(
        device::TransferBurst(*link, responses.data(), requests.data(), 200, device::Progress::Report));
    EXPECT_EQ(controller->RequestCount(), 100); // nothing more was sent once the writes failed
    // Request 100 is transfers 199 and 200, in the fourth group, which is a full one; hence this
    // line and not the one for the last group.
    EXPECT_EQ(CountLines("EMR - Timeout"), 1);
    // What had arrived before the removal can still be read out, as from hidraw; then reads fail.
    std::uint8_t buffer[64];
    int readable = 0;
    // The bound ends the loop even if the reads should never fail, and the check below then
    // reports it.
    while (device::ReadReport(*link, buffer) && readable <= 48) {
        ++readable;
    }
    EXPECT_LT(readable, 48);
    EXPECT_FALSE(device::WriteReport(*link, requests.data() + 1));
}

} // namespace
