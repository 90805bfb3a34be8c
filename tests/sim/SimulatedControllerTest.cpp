// The simulated controller at the wire: raw reports in and out, as the hidraw node would carry them.
#include "sim/SimulatedController.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "core/ByteOrder.h"
#include "core/Crc32.h"
#include "sim/SimulatedHidPort.h"

namespace {

using Payload = std::array<std::uint8_t, 32>;

// Lays out a request: the five magic bytes, the code in byte 5 and a little-endian offset in bytes
// 8 to 11. The bytes not named are zero. Commands that need more fill it in afterwards: a length
// at 12 for the checksum, data from 16 for a flash write.
Payload Request(std::uint8_t code, std::uint32_t offset = 0) {
    Payload request{'K', 'O', 'R', 'V', 'A', code};
    core::WriteLe32(request.data(), 8, offset);
    return request;
}

// The reset carries a guard instead of an offset: two bytes at 6 and 7 and a 16-bit value at 8,
// written over the low half of the zero offset. A wrong guard is refused, as the refusal test
// shows by changing one bit.
Payload ResetRequest() {
    Payload request = Request(0x17);
    request[6] = settings::kResetGuardByte0;
    request[7] = settings::kResetGuardByte1;
    core::WriteLe16(request.data(), 8, settings::kResetGuardValue);
    return request;
}

// Plays the host's side of the wire. Send and Receive move one 32-byte payload through the opened
// device, while the tests use the controller directly to prepare flash, inject faults and look at
// the outcome. Both ends work on the same controller object, so what a request did can be checked
// without another request.
class SimulatedControllerTest : public ::testing::Test {
protected:
    // The port is built from the controller, so the controller must stay declared before it; the
    // device is opened last, through the port.
    explicit SimulatedControllerTest(sim::ControllerSetup setup = {})
        : controller(std::make_shared<sim::SimulatedController>(std::move(setup))), port(controller) {
        device = port.Open(sim::kDefaultControllerPath, nullptr);
    }

    // The payload starts at byte 1; byte 0 stays zero, the place where hidraw expects the report
    // number.
    bool Send(const Payload& payload) {
        std::uint8_t report[sim::kReportLength] = {};
        std::memcpy(report + 1, payload.data(), payload.size());
        return device->Write(report, sizeof report, 500);
    }

    // The next input report's 32 data bytes; nullopt on time-out or error (result in lastRead).
    std::optional<Payload> Receive() {
        std::uint8_t report[sim::kReportLength] = {};
        lastRead = device->Read(report, sizeof report, 500);
        if (lastRead <= 0) {
            return std::nullopt;
        }
        Payload payload;
        std::memcpy(payload.data(), report + 1, payload.size());
        return payload;
    }

    // Takes the next report in the queue as the reply without matching its code, so nothing else
    // may be waiting when it is called. With no reply the test is marked failed and a zero payload
    // comes back, which callers can still index.
    Payload Exchange(const Payload& request) {
        EXPECT_TRUE(Send(request));
        auto reply = Receive();
        EXPECT_TRUE(reply.has_value());
        return reply.value_or(Payload{});
    }

    std::shared_ptr<sim::SimulatedController> controller;
    sim::SimulatedHidPort port;
    std::unique_ptr<device::HidDevice> device;
    // The last Read's result: 0 is a time-out and -1 a controller that has gone, a difference
    // Receive's nullopt hides.
    int lastRead = 0;
};

TEST_F(SimulatedControllerTest, FlashProgramsOnlyClearBitsUntilErased) {
    Payload write = Request(0x0F, 0x8C000);
    // Data fills bytes 16 to 31, so one write programs 16 bytes.
    std::fill(write.begin() + 16, write.end(), 0x0F);
    Exchange(write);
    std::fill(write.begin() + 16, write.end(), 0xF5);
    Exchange(write);
    // Programming can only turn ones into zeros, so the second write is ANDed with the first: 0x0F
    // & 0xF5 = 0x05. The byte at 0x8C010, just past the 16, is still erased.
    EXPECT_EQ(controller->Flash(0x8C000, 16), std::vector<std::uint8_t>(16, 0x05));
    EXPECT_EQ(controller->Flash(0x8C010, 1), std::vector<std::uint8_t>{0xFF});

    Payload read = Exchange(Request(0x0E, 0x8C000));
    EXPECT_EQ(read[5], 0x0E);
    EXPECT_EQ(read[16], 0x05);
    EXPECT_EQ(core::ReadLe32(read.data(), 8), 0x8C000u);

    Payload erase = Exchange(Request(0x10, 0x8C000));
    EXPECT_EQ(erase[5], 0x10);
    // One erase sets the whole 4096-byte page back to 0xFF, not just the 16 bytes written.
    EXPECT_EQ(controller->Flash(0x8C000, 4096), std::vector<std::uint8_t>(4096, 0xFF));
}

TEST_F(SimulatedControllerTest, RefusesWhatTheFirmwareWouldNot) {
    EXPECT_EQ(Exchange(Request(0x10, 0x8C001))[5], sim::kRefusalCode); // not a page start
    // Eight bytes before the end of flash, a 16-byte read would run eight bytes over.
    EXPECT_EQ(Exchange(Request(0x0E, sim::kFlashSize - 8))[5], sim::kRefusalCode);
    Payload radio = Request(0x16);
    radio[6] = 7;
    radio[7] = 1;
    EXPECT_EQ(Exchange(radio)[5], 0x16);
    radio[7] = 0;
    EXPECT_EQ(Exchange(radio)[5], sim::kRefusalCode);
    Payload reset = ResetRequest();
    // Byte 9 is the high half of the little-endian guard value. With one bit wrong the controller
    // refuses and stays on the bus.
    reset[9] ^= 1;
    EXPECT_EQ(Exchange(reset)[5], sim::kRefusalCode);
    EXPECT_TRUE(controller->OnBus());
    // Unframed requests and unknown codes are ignored.
    Payload unframed = Request(0x03);
    unframed[0] = 'X';
    Send(unframed);
    Send(Request(0x55));
    EXPECT_FALSE(Receive());
    // Zero means the read timed out; -1 would mean that the controller had left.
    EXPECT_EQ(lastRead, 0);
}

// Together the two bytes make 0x0233, which is 563 in decimal, the form FirmwareVersion uses in
// the reset test.
TEST_F(SimulatedControllerTest, VersionIsHighByteThenLowByte) {
    const Payload reply = Exchange(Request(0x03));
    EXPECT_EQ(reply[6], 0x02);
    EXPECT_EQ(reply[7], 0x33);
}

// Checksum requests address memory, not flash offsets: the digits loaded at 0x20010 are found at
// 0x220010, so flash begins at 0x200000 in that map. A length of zero is accepted and gives 0.
TEST_F(SimulatedControllerTest, FlashCrcOverTheMemoryMap) {
    const std::string digits = "123456789";
    controller->LoadFlash(0x20010, reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size());
    struct Case {
        std::uint32_t start;
        std::uint32_t length;
        std::uint32_t crc;
    };
    for (const Case& c : {Case{0x220010, 9, 0x2DFD2D88}, Case{0x220010, 0, 0}}) {
        Payload request = Request(0x18, c.start);
        core::WriteLe32(request.data(), 12, c.length);
        const Payload reply = Exchange(request);
        EXPECT_EQ(reply[5], 0x18);
        EXPECT_EQ(core::ReadLe32(reply.data(), 16), c.crc) << c.length;
    }
    // 16 bytes from 0x1FFFF0 end at 0x200000, right below the start of flash, so the whole range
    // is outside and is refused.
    Payload outside = Request(0x18, 0x1FFFF0);
    core::WriteLe32(outside.data(), 12, 16);
    EXPECT_EQ(Exchange(outside)[5], sim::kRefusalCode);
}

// Neither 0x01 nor 0x02 is answered itself. Enabling brings one gamepad report and the request
// that follows brings a second ahead of its reply, hence the two reads before 0x03 appears. After
// 0x02 the reply comes first again.
TEST_F(SimulatedControllerTest, GamepadReportsPrecedeRepliesWhileEnabled) {
    Send(Request(0x01));
    EXPECT_TRUE(controller->InputReportsEnabled());
    Send(Request(0x03));
    for (int i = 0; i < 2; ++i) {
        const auto gamepad = Receive();
        ASSERT_TRUE(gamepad);
        EXPECT_NE((*gamepad)[0], 'K');
    }
    EXPECT_EQ(Receive().value()[5], 0x03);
    Send(Request(0x02));
    Send(Request(0x03));
    EXPECT_EQ(Receive().value()[5], 0x03);
}

TEST_F(SimulatedControllerTest, InputQueueHoldsSixtyFourAndDropsTheNewest) {
    for (int i = 0; i < 70; ++i) {
        controller->SendGamepadReport();
    }
    for (int i = 0; i < 64; ++i) {
        const auto report = Receive();
        ASSERT_TRUE(report);
        // Byte 6 counts the reports. Reading 0 to 63 proves that 64 to 69 were lost; had the
        // oldest been dropped, the first would be 6.
        EXPECT_EQ((*report)[6], i);
    }
    EXPECT_FALSE(Receive());

    controller->SendGamepadReport();
    device->FlushInput();
    EXPECT_FALSE(Receive());
}

TEST_F(SimulatedControllerTest, Faults) {
    struct Case {
        sim::Fault fault;
        std::uint8_t code;
        std::vector<std::uint8_t> replyCodes; // in arrival order
        std::string replyMagic;
    };
    const Case cases[] = {
        {sim::Fault::NoReply, 0x03, {}, ""},
        {sim::Fault::WrongCode, 0x03, {0x43}, "KORVA"},
        {sim::Fault::WrongMagic, 0x03, {0x03}, "KORVB"},
        {sim::Fault::StaleReply, 0x03, {0x0E, 0x03}, "KORVA"},
        {sim::Fault::EraseFailure, 0x10, {sim::kRefusalCode}, "KORVA"},
    };
    for (const Case& c : cases) {
        Exchange(Request(0x0E, 0x8C000)); // the earlier reply a stale one repeats
        // Zeros at the erase address make a failed erase visible, since a successful one would
        // leave 0xFF. The temporary vector lives until the call has returned.
        controller->LoadFlash(0x8C000, std::vector<std::uint8_t>(4, 0x00).data(), 4);
        controller->FailNextRequest(c.code, c.fault);
        Send(Request(c.code, 0x8C000));
        std::vector<std::uint8_t> codes;
        std::string magic;
        // Reading until the time-out also leaves the queue empty for the next case. The magic is
        // that of the last reply, and stays empty when none came.
        while (auto reply = Receive()) {
            codes.push_back((*reply)[5]);
            magic.assign(reply->begin(), reply->begin() + 5);
        }
        EXPECT_EQ(codes, c.replyCodes) << static_cast<int>(c.fault);
        EXPECT_EQ(magic, c.replyMagic) << static_cast<int>(c.fault);
    }
    // The erase failure must stay the last case: the loop loads zeros again in each round, so this
    // check sees only the final one.
    EXPECT_EQ(controller->Flash(0x8C000, 1), std::vector<std::uint8_t>{0x00}); // the failed erase kept it

    controller->LoadFlash(0x20010, reinterpret_cast<const std::uint8_t*>("123456789"), 9);
    controller->FailNextRequest(0x18, sim::Fault::CrcMismatch);
    Payload crc = Request(0x18, 0x220010);
    core::WriteLe32(crc.data(), 12, 9);
    // The fault is used up by the first checksum request, so the same request sent again gets the
    // right value.
    EXPECT_NE(core::ReadLe32(Exchange(crc).data(), 16), 0x2DFD2D88u);
    EXPECT_EQ(core::ReadLe32(Exchange(crc).data(), 16), 0x2DFD2D88u); // once only
}

TEST_F(SimulatedControllerTest, ALateReportOutlivesAFlushAndComesBeforeTheNextOne) {
    controller->FailNextRequest(0x01, sim::Fault::LateReply);
    Send(Request(0x01, 0));
    EXPECT_FALSE(Receive()); // enabling's gamepad report is still on its way
    Send(Request(0x02, 0));
    // The flush empties only what has already arrived. The late report is not in the queue yet, so
    // it survives and turns up ahead of the next answer, even though reports have been disabled
    // since.
    device->FlushInput();
    Send(Request(0x0E, 0x20000));
    const auto late = Receive();
    ASSERT_TRUE(late);
    // A report without the magic is a gamepad report. Code that takes the first report after a
    // flush for its reply would be misled here.
    EXPECT_NE(std::string(late->begin(), late->begin() + 5), "KORVA");
    const auto answer = Receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)[5], 0x0E);
    EXPECT_FALSE(Receive());
}

TEST_F(SimulatedControllerTest, FaultsByRequestNumberAndTheRequestLog) {
    // Request numbers start at 1, so the count so far plus two picks the second request from here.
    controller->FailRequest(controller->RequestCount() + 2, sim::Fault::NoReply);
    Exchange(Request(0x0E, 0x20000));
    Send(Request(0x0E, 0x20010));
    EXPECT_FALSE(Receive());
    Exchange(Request(0x0E, 0x20020));
    // The unanswered request is in the log as well: three entries, numbered 1 to 3, at 0x20000,
    // 0x20010 and 0x20020.
    const auto log = controller->Requests();
    ASSERT_EQ(log.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(log[i].number, i + 1);
        EXPECT_EQ(log[i].code, 0x0E);
        EXPECT_EQ(log[i].offset, 0x20000u + 16 * i);
    }
}

TEST_F(SimulatedControllerTest, RemovalMidTransferFailsEveryLaterTransfer) {
    std::vector<std::string> removals;
    controller->SetDeviceListener(nullptr, [&](const std::string& path) { removals.push_back(path); });
    // The first read succeeds and its reply is left in the queue on purpose; the second request
    // takes the controller off the bus.
    controller->FailRequest(controller->RequestCount() + 2, sim::Fault::Removal);
    EXPECT_TRUE(Send(Request(0x0E, 0x20000)));
    EXPECT_TRUE(Send(Request(0x0E, 0x20010))); // sent; the controller leaves on receiving it
    EXPECT_TRUE(Receive());                    // what had arrived can still be read
    EXPECT_FALSE(Receive());
    EXPECT_EQ(lastRead, -1);
    EXPECT_FALSE(Send(Request(0x03)));
    EXPECT_EQ(removals, std::vector<std::string>{sim::kDefaultControllerPath});
    EXPECT_TRUE(port.Enumerate().empty());
    EXPECT_EQ(port.Open(sim::kDefaultControllerPath, nullptr), nullptr);

    controller->Plug();
    EXPECT_EQ(port.Enumerate().size(), 1u);
    EXPECT_FALSE(Send(Request(0x03))); // a handle from before the removal stays dead
    // Plugging in does not revive the old handle, so the device has to be opened anew.
    device = port.Open(sim::kDefaultControllerPath, nullptr);
    EXPECT_EQ(Exchange(Request(0x03))[5], 0x03);
}

TEST_F(SimulatedControllerTest, ResetBootsWhatTheFlashHolds) {
    // 65520 bytes of body and the 16 before it, from 0x20000 to 0x2000F, make 65536 together.
    std::vector<std::uint8_t> body(65520, 0x5C);
    body[100] = 0x01;
    const std::uint32_t bodyCrc = core::Crc32(body.data(), body.size());
    struct Case {
        const char* name;
        bool sign;
        std::uint8_t bodyByte100;
        int expectedVersion;
    };
    for (const Case& c : {Case{"signed good body", true, 0x01, 563}, Case{"blank area", false, 0x01, 562},
                          Case{"damaged body", true, 0x00, 562}}) {
        sim::ControllerSetup setup;
        setup.firmwareVersion = 562;
        // The controller is told the checksum of the good body. With byte 100 changed from 0x01 to
        // 0x00 the flashed body no longer matches, so the running version stays 562.
        setup.firmwareBodyCrc = bodyCrc;
        // These locals hide the fixture's controller and port, so each case begins with empty
        // flash, its own setup and a reset count of zero.
        auto controller = std::make_shared<sim::SimulatedController>(setup);
        sim::SimulatedHidPort port(controller);
        std::vector<std::string> notices;
        controller->SetDeviceListener([&](const std::string& path) { notices.push_back("arrival " + path); },
                                      [&](const std::string& path) { notices.push_back("removal " + path); });
        if (c.sign) {
            std::vector<std::uint8_t> flashed = body;
            flashed[100] = c.bodyByte100;
            // The signature goes to the start of the area and the body 16 bytes further on. The
            // blank case writes neither and must keep the old version too.
            controller->LoadFlash(0x20000, reinterpret_cast<const std::uint8_t*>("KORVA_DFU"), 9);
            controller->LoadFlash(0x20010, flashed.data(), flashed.size());
        }
        auto device = port.Open(sim::kDefaultControllerPath, nullptr);
        std::uint8_t report[sim::kReportLength] = {};
        std::memcpy(report + 1, ResetRequest().data(), 32);
        ASSERT_TRUE(device->Write(report, sizeof report, 500));
        ASSERT_EQ(device->Read(report, sizeof report, 500), sim::kReportLength); // the reply comes first
        // Index 6 of the report is byte 5 of the payload, the code. The same buffer held the
        // request and now holds the reply.
        EXPECT_EQ(report[6], 0x17);
        EXPECT_EQ(device->Read(report, sizeof report, 500), -1);
        EXPECT_TRUE(controller->ResetPending());
        EXPECT_TRUE(port.Enumerate().empty());

        // Until this call the reset is pending and the port lists nothing. It boots the controller
        // and puts it back on the bus, which gives the arrival after the removal.
        controller->CompleteReset();
        EXPECT_EQ(controller->FirmwareVersion(), c.expectedVersion) << c.name;
        EXPECT_EQ(controller->ResetCount(), 1);
        EXPECT_EQ(notices, (std::vector<std::string>{std::string("removal ") + sim::kDefaultControllerPath,
                                                     std::string("arrival ") + sim::kDefaultControllerPath}));
    }
}

TEST(SimulatedControllerComeback, ComesBackByItselfAndShutsDownCleanly) {
    sim::ControllerSetup setup;
    setup.comeback = sim::Comeback::AfterDelay;
    setup.comebackDelayMilliseconds = 0;
    auto controller = std::make_shared<sim::SimulatedController>(setup);
    sim::SimulatedHidPort port(controller);
    std::promise<std::string> arrived;
    controller->SetDeviceListener([&](const std::string& path) { arrived.set_value(path); }, nullptr);
    auto device = port.Open(sim::kDefaultControllerPath, nullptr);
    std::uint8_t report[sim::kReportLength] = {};
    std::memcpy(report + 1, ResetRequest().data(), 32);
    ASSERT_TRUE(device->Write(report, sizeof report, 500));
    // The future may be taken after the write: if the controller is already back, the promise has
    // kept the path. Ten seconds is only a limit for a comeback that fails to happen.
    auto notice = arrived.get_future();
    ASSERT_EQ(notice.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(notice.get(), sim::kDefaultControllerPath);
    EXPECT_TRUE(controller->OnBus());

    // A controller destroyed while it is away does not wait out its delay.
    setup.comebackDelayMilliseconds = 600000;
    auto away = std::make_shared<sim::SimulatedController>(setup);
    sim::SimulatedHidPort awayPort(away);
    auto awayDevice = awayPort.Open(sim::kDefaultControllerPath, nullptr);
    // The buffer still holds the reset request, because nothing has been read into it since.
    ASSERT_TRUE(awayDevice->Write(report, sizeof report, 500));
    EXPECT_TRUE(away->ResetPending());
    awayDevice.reset();
    // The delay is ten minutes, so a destructor that sat it out would stall the test, whether the
    // last owner goes here or with awayPort at the end.
    away.reset();
}

TEST(SimulatedHidPort, EnumeratesInOrderAndRefusesAsAsked) {
    auto controller = std::make_shared<sim::SimulatedController>();
    sim::SimulatedHidPort port;
    port.AddOtherInterface({"/dev/hidraw-keyboard", 0x046D, 0xC31C});
    // An interface that cannot be opened is still listed, so the count below is three.
    port.AddOtherInterface({"/dev/hidraw-broken", 0x046D, 0xC31D}, device::OpenResult::Failed);
    port.AddController(controller);
    const auto present = port.Enumerate();
    ASSERT_EQ(present.size(), 3u);
    EXPECT_EQ(present[0].path, "/dev/hidraw-keyboard");
    EXPECT_EQ(present[2].vendorId, settings::kControllerVendorId);
    EXPECT_EQ(present[2].productId, settings::kControllerProductId);

    device::OpenResult result;
    EXPECT_EQ(port.Open("/dev/hidraw-keyboard", &result)->VendorId(), 0x046D);
    EXPECT_EQ(result, device::OpenResult::Opened);
    EXPECT_EQ(port.Open("/dev/hidraw-broken", &result), nullptr);
    EXPECT_EQ(result, device::OpenResult::Failed);
    // A path the port does not know reports Failed, just like one that is set to fail.
    EXPECT_EQ(port.Open("/dev/hidraw-nothing", &result), nullptr);
    EXPECT_EQ(result, device::OpenResult::Failed);

    // Two opens are denied and the third succeeds. The attempts count includes the denied ones,
    // which makes three.
    port.DenyOpens(sim::kDefaultControllerPath, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(port.Open(sim::kDefaultControllerPath, &result), nullptr);
        EXPECT_EQ(result, device::OpenResult::PermissionDenied);
    }
    EXPECT_NE(port.Open(sim::kDefaultControllerPath, &result), nullptr);
    EXPECT_EQ(port.OpenAttempts(sim::kDefaultControllerPath), 3);
}

} // namespace
