// The request set against the simulator: argument layouts, response matching and the flash jobs.
#include "device/Commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <vector>

#include "LinkFixture.h"
#include "core/ByteOrder.h"
#include "core/Crc32.h"

namespace {

// Runs the request functions against a simulated controller that records requests and can be told
// to spoil a coming one. The fixture opens the link first; a test then fills the simulated flash,
// calls a device function and compares the outcome with the recorded requests, the captured log
// and the counted pauses. Log and request record grow during a test, so cases that need exact
// contents start a new capture or clear the record. One test replaces the simulator with a port
// whose reads never give a fitting answer.
class CommandsTest : public LinkFixture {
protected:
    // The base set-up must run before the link is opened. The link tests use the fixture without
    // this step, since some of them need a closed link.
    void SetUp() override {
        LinkFixture::SetUp();
        Open();
    }

    std::vector<std::uint8_t> Pattern(std::size_t length) {
        std::vector<std::uint8_t> bytes(length);
        // Byte i holds i + 1 modulo 256: byte 254 is 255, byte 255 is 0, and then the pattern
        // repeats.
        std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
        return bytes;
    }
};

TEST_F(CommandsTest, FramingAndMatching) {
    std::uint8_t payload[32];
    // Old contents that FrameRequest must clear: behind the magic in bytes 0 to 4 and the code in
    // byte 5, the other 26 bytes have to be zero.
    std::fill_n(payload, 32, 0xAA);
    device::FrameRequest(payload, 0x18);
    const std::vector<std::uint8_t> framed(payload, payload + 32);
    std::vector<std::uint8_t> expected(32, 0);
    std::copy_n("KORVA", 5, expected.begin());
    expected[5] = 0x18;
    EXPECT_EQ(framed, expected);
    // The framed request can stand in for its own response because the same magic and code are
    // looked for at the same places.
    EXPECT_TRUE(device::CheckResponse(payload, 0x18));
    EXPECT_FALSE(device::CheckResponse(payload, 0x17));
    payload[0] = 'k';
    EXPECT_FALSE(device::CheckResponse(payload, 0x18));
}

TEST_F(CommandsTest, SingleRequestsAndTheirArguments) {
    int version = -1;
    controller->SetFirmwareVersion(0x0233);
    EXPECT_TRUE(device::GetFirmwareVersion(*link, version));
    // 0x0233 is 2 * 256 + 51 = 563.
    EXPECT_EQ(version, 563);

    EXPECT_TRUE(device::WriteRadioState(*link));
    EXPECT_TRUE(device::EnableInputReports(*link));
    EXPECT_TRUE(controller->InputReportsEnabled());
    EXPECT_TRUE(device::DisableInputReports(*link));
    EXPECT_FALSE(controller->InputReportsEnabled());

    const auto requests = controller->Requests();
    // The record is in sending order: index 0 is the version request, followed by the radio state,
    // the enable and the disable.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[1].code, device::kCodeWriteRadioState);
    // Arguments begin at byte 6, directly behind the code.
    EXPECT_EQ(requests[1].payload[6], 7);
    EXPECT_EQ(requests[1].payload[7], 1);
    EXPECT_EQ(requests[2].code, device::kCodeEnableInputReports);
    EXPECT_EQ(requests[3].code, device::kCodeDisableInputReports);
}

TEST_F(CommandsTest, FlashCrcCoversTheFirmwareBodyAfterAPause) {
    const auto body = Pattern(65520);
    // The body starts 16 bytes into the area at 0x20000, and its 65520 bytes end exactly at
    // 0x30000.
    controller->LoadFlash(0x20010, body.data(), body.size());
    std::uint32_t crc = 0;
    EXPECT_TRUE(device::GetFlashCrc(*link, 65520, crc));
    EXPECT_EQ(crc, core::Crc32(body.data(), body.size()));
    EXPECT_EQ(core::RequestedPauseMilliseconds(), 1000);
    const auto request = controller->Requests().at(0);
    // The request carries the flash address with 0x200000 added, so 0x20010 goes out as 0x220010.
    EXPECT_EQ(request.offset, 0x220010u);
    // The length travels as a 32-bit little-endian number from byte 12.
    EXPECT_EQ(core::ReadLe32(request.payload.data(), 12), 65520u);
}

TEST_F(CommandsTest, ResetSendsTheGuardAndWaitsWhenAsked) {
    EXPECT_TRUE(device::ResetController(*link, device::ResetWait::ThreeSeconds));
    EXPECT_EQ(core::RequestedPauseMilliseconds(), 3000);
    EXPECT_TRUE(controller->ResetPending());
    const auto request = controller->Requests().at(0);
    EXPECT_EQ(request.payload[6], settings::kResetGuardByte0);
    EXPECT_EQ(request.payload[7], settings::kResetGuardByte1);
    EXPECT_EQ(core::ReadLe16(request.payload.data(), 8), settings::kResetGuardValue);

    controller->CompleteReset();
    // The link has to be opened again after the controller has gone through its reset.
    ASSERT_TRUE(device::OpenController(*link));
    // The 3000 ms counted above would spoil the check for 0 below. Instant pauses are then
    // requested again, so that a wait would be counted and not slept.
    core::ResetClock();
    core::SetInstantPauses(true);
    EXPECT_TRUE(device::ResetController(*link, device::ResetWait::None));
    EXPECT_EQ(core::RequestedPauseMilliseconds(), 0);
}

TEST_F(CommandsTest, GetResponseSkipsWhatDoesNotAnswer) {
    controller->FailNextRequest(device::kCodeGetFirmwareVersion, sim::Fault::StaleReply);
    // This request gives the simulator an earlier answer, which it repeats ahead of the version
    // answer.
    EXPECT_TRUE(device::WriteRadioState(*link));
    int version = 0;
    EXPECT_TRUE(device::GetFirmwareVersion(*link, version));
    EXPECT_EQ(version, 563);
    // One unfitting report leaves two lines: CheckResponse rejects it, and GetResponse notes it
    // before reading on to the real answer.
    EXPECT_EQ(core::CapturedLogLines(),
              (std::vector<std::string>{"CheckResponse : data lost", "GetResponse : data lost"}));

    // A reply that never matches fails the request once the queue runs dry.
    core::StartLogCapture();
    controller->FailNextRequest(device::kCodeWriteRadioState, sim::Fault::WrongCode);
    EXPECT_FALSE(device::WriteRadioState(*link));
    EXPECT_EQ(CountLines("GetResponse : data lost"), 1);
}

// A device that answers every read with a gamepad report: the response wait must still end.
class ChatteringPort : public device::HidPort {
public:
    std::vector<device::HidDeviceInfo> Enumerate() override {
        // The controller's own vendor and product numbers make OpenController accept this device.
        return {{"/dev/hidraw-chatter", settings::kControllerVendorId, settings::kControllerProductId}};
    }
    std::unique_ptr<device::HidDevice> Open(const std::string&, device::OpenResult* result) override {
        *result = device::OpenResult::Opened;
        return std::make_unique<Device>(reads);
    }
    // Devices opened from this port count into this field by reference, so the port must outlive
    // them.
    int reads = 0;

private:
    class Device : public device::HidDevice {
    public:
        explicit Device(int& reads) : reads_(reads) {}
        std::uint16_t VendorId() const override { return settings::kControllerVendorId; }
        std::uint16_t ProductId() const override { return settings::kControllerProductId; }
        // One byte of report ID and 32 bytes of payload.
        int InputReportLength() const override { return 33; }
        int OutputReportLength() const override { return 33; }
        // Writes succeed, so a request can only fail while waiting for its response.
        bool Write(const std::uint8_t*, std::size_t, int) override { return true; }
        int Read(std::uint8_t* report, std::size_t length, int) override {
            ++reads_;
            // A full report without the magic: the read itself never fails, and only the limit on
            // reads can end the wait.
            std::fill_n(report, length, 0x80);
            return static_cast<int>(length);
        }
        void FlushInput() override {}

    private:
        int& reads_;
    };
};

TEST_F(CommandsTest, GetResponseReadsSixtyFiveReportsAtMost) {
    ChatteringPort chatter;
    // The fixture has already opened the simulator; opening again after this call moves the link
    // to the new port.
    device::SetHidPort(&chatter);
    ASSERT_TRUE(device::OpenController(*link));
    int version = 0;
    EXPECT_FALSE(device::GetFirmwareVersion(*link, version));
    // The first read and 64 further ones are allowed, and each rejected report is logged by both
    // functions.
    EXPECT_EQ(chatter.reads, 65);
    EXPECT_EQ(CountLines("CheckResponse : data lost"), 65);
    EXPECT_EQ(CountLines("GetResponse : data lost"), 65);
    // Closed while chatter still exists, because the open device refers to its counter.
    device::CloseLink(*link);
}

TEST_F(CommandsTest, ReadFlashSplitsIntoSixteenByteRequests) {
    const auto image = Pattern(1548);
    controller->LoadFlash(0x8C000, image.data(), image.size());
    // The four extra bytes are guards that show a write past the requested length.
    std::vector<std::uint8_t> destination(1548 + 4, 0xEE);
    ASSERT_TRUE(device::ReadFlash(*link, 0x8C000, destination.data(), 1548));
    EXPECT_EQ(std::vector<std::uint8_t>(destination.begin(), destination.begin() + 1548), image);
    EXPECT_EQ(std::vector<std::uint8_t>(destination.begin() + 1548, destination.end()),
              std::vector<std::uint8_t>(4, 0xEE)); // the 97th request gave only the 12 bytes asked for
    const auto requests = controller->Requests();
    // 1548 is 96 * 16 + 12, so 96 full requests and one of 12 bytes are needed.
    ASSERT_EQ(requests.size(), 97u);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].code, device::kCodeReadFlash);
        EXPECT_EQ(requests[i].offset, 0x8C000u + 16 * i);
    }

    // With the record empty, the last check proves that a length of zero succeeds without sending
    // a request.
    controller->ClearRequestLog();
    EXPECT_TRUE(device::ReadFlash(*link, 0x8C000, destination.data(), 0));
    EXPECT_TRUE(device::WriteFlash(*link, 0x8C000, destination.data(), 0, device::Progress::Silent));
    EXPECT_TRUE(controller->Requests().empty());
}

TEST_F(CommandsTest, WriteFlashPadsAShortChunk) {
    const std::uint8_t data[4] = {0x11, 0x22, 0x33, 0x44};
    ASSERT_TRUE(device::WriteFlash(*link, 0x8C000, data, 4, device::Progress::Silent));
    const auto requests = controller->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].offset, 0x8C000u);
    // The data field is payload bytes 16 to 31. The four bytes given are followed by four of 0xFF
    // and eight of 0x00.
    const std::vector<std::uint8_t> tail(requests[0].payload.begin() + 16, requests[0].payload.end());
    EXPECT_EQ(tail, (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x44, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0,
                                               0, 0, 0}));
    // On the flash the 0x00 padding clears bytes the write was not asked to touch.
    EXPECT_EQ(
        controller->Flash(0x8C000, 16),
        (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x44, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}));

    const auto body = Pattern(40);
    // Writing flash can clear bits but not set them, so the zeros left by the first write must be
    // erased before the pattern can go there.
    ASSERT_TRUE(device::EraseFlash(*link, 0x8C000, 4096));
    // 40 bytes make two full chunks and one of 8.
    ASSERT_TRUE(device::WriteFlash(*link, 0x8C000, body.data(), 40, device::Progress::Silent));
    EXPECT_EQ(controller->Flash(0x8C000, 40), body);
}

TEST_F(CommandsTest, EraseCoversEveryPageTheRangeTouches) {
    struct Case {
        std::uint32_t offset;
        std::uint32_t length;
        std::vector<std::uint32_t> pages;
    };
    std::vector<std::uint32_t> firmwareArea;
    // 0x20000 bytes are 32 pages of 4096, and the end address 0x40000 is not among them.
    for (std::uint32_t page = 0x20000; page < 0x40000; page += 4096) {
        firmwareArea.push_back(page);
    }
    // The range of 2 bytes at 0x1FFF takes the last byte of page 0x1000 and the first of page
    // 0x2000, so both pages go. A length of zero touches none.
    for (const Case& c : {Case{0x8C000, 4096, {0x8C000}}, Case{0x20000, 0x20000, firmwareArea},
                          Case{0x1FFF, 2, {0x1000, 0x2000}}, Case{0x8C000, 0, {}}}) {
        controller->ClearRequestLog();
        ASSERT_TRUE(device::EraseFlash(*link, c.offset, c.length));
        std::vector<std::uint32_t> pages;
        for (const auto& request : controller->Requests()) {
            EXPECT_EQ(request.code, device::kCodeEraseFlash);
            pages.push_back(request.offset);
        }
        // Comparing whole lists also catches a page erased twice or out of order.
        EXPECT_EQ(pages, c.pages) << std::hex << c.offset << " " << c.length;
    }
}

TEST_F(CommandsTest, OneWrongResponseFailsAFlashJob) {
    const auto data = Pattern(64);
    controller->LoadFlash(0x8C000, data.data(), data.size());
    struct Case {
        const char* name;
        std::uint8_t code;
        sim::Fault fault;
        // The jobs capture the link and the buffers, which a plain function pointer could not
        // hold.
        std::function<bool()> job;
        std::vector<std::string> lines;
    };
    // Zeros do not occur in the 64 pattern bytes, so a part the read did not fill can be
    // recognised.
    std::vector<std::uint8_t> destination(64, 0);
    const Case cases[] = {
        {"read",
         device::kCodeReadFlash,
         sim::Fault::WrongCode,
         [&] { return device::ReadFlash(*link, 0x8C000, destination.data(), 64); },
         {"CheckResponse : data lost"}},
        {"write",
         device::kCodeWriteFlash,
         sim::Fault::WrongMagic,
         [&] { return device::WriteFlash(*link, 0x90000, data.data(), 64, device::Progress::Silent); },
         // No magic: skipped as not the answer, which then never comes.
         {"CheckResponse : data lost", "GetResponse : data lost", "EMR - Timeout2"}},
        {"erase",
         device::kCodeEraseFlash,
         sim::Fault::EraseFailure,
         [&] { return device::EraseFlash(*link, 0x90000, 4 * 4096); },
         {"CheckResponse : data lost"}},
    };
    for (const Case& c : cases) {
        core::StartLogCapture();
        // The fault hits the third request with this code. Each job needs four, 64 bytes at 16
        // each or four pages, so it fails with two answers behind it and one request to go.
        controller->FailNextRequest(c.code, c.fault, 3);
        EXPECT_FALSE(c.job()) << c.name;
        EXPECT_EQ(core::CapturedLogLines(), c.lines) << c.name;
    }
    // The read kept what came before the bad response.
    EXPECT_EQ(std::vector<std::uint8_t>(destination.begin(), destination.begin() + 32),
              std::vector<std::uint8_t>(data.begin(), data.begin() + 32));
    // Neither the rejected third chunk nor the fourth may reach the destination.
    EXPECT_EQ(std::vector<std::uint8_t>(destination.begin() + 32, destination.end()),
              std::vector<std::uint8_t>(32, 0));
}

TEST_F(CommandsTest, FlashJobsSkipReportsThatAreNotTheirAnswers) {
    const auto data = Pattern(256);
    controller->LoadFlash(0x20000, data.data(), data.size());
    // The report enabling sends arrives after the disable and the flush, as the signature read starts.
    controller->FailNextRequest(device::kCodeEnableInputReports, sim::Fault::LateReply);
    ASSERT_TRUE(device::EnableInputReports(*link));
    ASSERT_TRUE(device::DisableInputReports(*link));
    device::FlushInput(*link);
    // A new capture leaves just the lines of the read that meets the late report.
    core::StartLogCapture();
    std::vector<std::uint8_t> read(256, 0);
    EXPECT_TRUE(device::ReadFlash(*link, 0x20000, read.data(), 16));
    EXPECT_EQ(std::vector<std::uint8_t>(read.begin(), read.begin() + 16),
              std::vector<std::uint8_t>(data.begin(), data.begin() + 16));
    EXPECT_EQ(core::CapturedLogLines(),
              (std::vector<std::string>{"CheckResponse : data lost", "GetResponse : data lost"}));

    // Input reports streaming (one with every answer, one on enabling) and a stale answer of another
    // request in the middle of a burst.
    ASSERT_TRUE(device::WriteRadioState(*link));
    ASSERT_TRUE(device::EnableInputReports(*link));
    controller->FailNextRequest(device::kCodeReadFlash, sim::Fault::StaleReply); // repeats the radio answer
    core::StartLogCapture();
    EXPECT_TRUE(device::ReadFlash(*link, 0x20000, read.data(), 256));
    EXPECT_EQ(read, data);
    // 256 bytes take 16 read requests. One report from enabling, 16 that come with the answers and
    // one stale answer make 18 skipped reports.
    EXPECT_EQ(CountLines("GetResponse : data lost"), 1 + 16 + 1);
    // Each skipped report gives one line of either kind, so equal counts show that no report was
    // rejected without being skipped.
    EXPECT_EQ(CountLines("GetResponse : data lost"), CountLines("CheckResponse : data lost"));
    ASSERT_TRUE(device::DisableInputReports(*link));
}

TEST_F(CommandsTest, RemovalFailsRequestsWithoutHanging) {
    controller->FailNextRequest(device::kCodeGetFlashCrc, sim::Fault::Removal);
    std::uint32_t crc = 0;
    EXPECT_FALSE(device::GetFlashCrc(*link, 16, crc));
    int version = 0;
    EXPECT_FALSE(device::GetFirmwareVersion(*link, version));
    std::vector<std::uint8_t> buffer(4096);
    EXPECT_FALSE(device::ReadFlash(*link, 0x20000, buffer.data(), 4096));
    EXPECT_FALSE(device::EraseFlash(*link, 0x20000, 4096));
    // Only the request that triggered the removal was received. The three calls after it must fail
    // before anything reaches the controller.
    EXPECT_EQ(controller->RequestCount(), 1);
}

} // namespace
