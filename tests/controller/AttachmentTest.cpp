// Attaching to the simulated controller: the reads, the flags they leave, and the ways attachment stops.
#include <gtest/gtest.h>

#include <future>

#include "AttachmentTestFixture.h"
#include "controller/FirmwareImage.h"
#include "controller/FirmwareUpgrade.h"
#include "device/Commands.h"

namespace {

using Attachment = SimulatedControllerTest;

// Attaches to the simulated controller under different flash contents and faults, then checks the
// link, the global state, the log, the arrival and departure counts and the requests sent. A good
// attachment leaves the settings in memory and the controller present but idle. A failed one
// either closes the link or keeps it open with the controller marked as not present, depending on
// the step that failed. Global state outlives a single attachment, so tests that loop over cases
// start over, detach or clear it in each round.
TEST_F(Attachment, ValidControllerIsReadAndLeftIdle) {
    ConfigImage stored = defaultConfig;
    // A value set by hand marks this image, so finding it after the attachment shows that the
    // settings came from flash.
    stored[AxisScaleOffset(1)] = 42;
    LoadValidConfig(0x0233, stored);
    Attach(nullptr);

    ASSERT_TRUE(CurrentLink());
    EXPECT_TRUE(controllerStatus.controllerPresent);
    EXPECT_EQ(controllerStatus.controllerFirmwareVersion, 0x0233);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(configState.controllerConfig[AxisScaleOffset(1)], 42);
    // The checksum field is zero in the copy in memory, although the stored image had to be valid
    // to be accepted.
    EXPECT_EQ(core::ReadLe16(configState.controllerConfig.data(), kChecksumOffset), 0);
    EXPECT_FALSE(controllerStatus.firmwareOutOfDate);
    EXPECT_FALSE(controllerStatus.signaturePresent);
    EXPECT_FALSE(configState.updatesPending);
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(Logged("Device Version = 0x0233"));
    EXPECT_FALSE(controller->InputReportsEnabled());
    // Pauses are added up by request. One attachment asks for 250 ms, so the two in
    // DetachAndShutdown make 500.
    EXPECT_EQ(core::RequestedPauseMilliseconds(), 250);
}

TEST_F(Attachment, FirmwareOlderThanTheCarriedOneAsksForTheUpgrade) {
    // One version below the carried 563, the same one and one above it: only the older one asks
    // for an upgrade.
    for (const int version : {562, 563, 564}) {
        SCOPED_TRACE(version);
        StartOver();
        UseController(Running(version));
        // The image is made for the version that is running, so it is accepted and the firmware
        // comparison is tested alone.
        LoadValidConfig(version);
        Attach(nullptr);
        EXPECT_TRUE(controllerStatus.controllerPresent);
        EXPECT_EQ(controllerStatus.firmwareOutOfDate, version < 563);
        EXPECT_EQ(Logged("Firmware 562 < 563 - update required"), version == 562);
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(Attachment, InvalidImageIsReplacedByTheDefaults) {
    LoadComboIds({7, 9});
    ConfigImage stored = defaultConfig;
    // A combo slot normally makes attachment keep the combo block, so the empty selection below is
    // the work of the reset to defaults.
    stored[SlotTableOffset(0) + 1] = FeatureCode(FEATURE_COMBO_SEQUENCES);
    LoadValidConfig(0x0232, stored); // made for another firmware version
    EXPECT_TRUE(Attach(nullptr).configReset);

    EXPECT_TRUE(Errors().empty()) << "the shell tells the player";
    EXPECT_TRUE(Logged("firmware version 0233"));
    EXPECT_TRUE(Logged("Copy some default data for the current version\n"));
    EXPECT_EQ(configState.controllerConfig, defaultConfig);
    EXPECT_EQ(comboSelection.comboBlock, (std::array<std::uint8_t, kComboBlockSize>{}));
    EXPECT_EQ(comboSelection.selectedCount, 0);
    // The defaults are only in memory so far. Marking everything as changed is what makes a later
    // update carry them to the controller.
    EXPECT_TRUE(configState.featureDataChanged);
    for (const auto& changed : configState.slotDataChanged) {
        EXPECT_TRUE(changed);
    }
    EXPECT_TRUE(configState.updatesPending);
    EXPECT_TRUE(controllerStatus.controllerPresent);
}

TEST_F(Attachment, ComboBlockKeptOnlyForAComboSlot) {
    for (const bool comboSlot : {false, true}) {
        SCOPED_TRACE(comboSlot);
        // The selection is global and would otherwise carry over from the previous round.
        comboSelection = ComboSelection{};
        ConfigImage stored = defaultConfig;
        if (comboSlot) {
            stored[SlotTableOffset(2) + 1] = FeatureCode(FEATURE_COMBO_SEQUENCES);
        }
        LoadValidConfig(0x0233, stored);
        // The entries 0 and 0xFFFF count as empty and are skipped, so four entries give two ids,
        // with 7 and 9 moved together at positions 0 and 1.
        LoadComboIds({7, 0, 0xFFFF, 9});
        Detach();
        Attach(nullptr);
        ASSERT_TRUE(controllerStatus.controllerPresent);
        EXPECT_TRUE(Errors().empty());
        if (comboSlot) {
            ASSERT_EQ(comboSelection.selectedCount, 2);
            EXPECT_EQ(comboSelection.selectedIds[0], 7u);
            EXPECT_EQ(comboSelection.selectedIds[1], 9u);
        } else {
            EXPECT_EQ(comboSelection.selectedCount, 0);
            // The block is blank in memory even though the flash holds ids, because no slot uses
            // combos.
            EXPECT_EQ(comboSelection.comboBlock, (std::array<std::uint8_t, kComboBlockSize>{}));
        }
    }
}

TEST_F(Attachment, SignatureNeedsAllNineCharacters) {
    // The two headers differ only in the ninth character, so a comparison that stopped after eight
    // would accept both.
    for (const char* header : {"KORVA_DFU", "KORVA_DFX"}) {
        SCOPED_TRACE(header);
        // A fresh capture per round keeps the first round's log line from being found in the
        // second.
        core::StartLogCapture();
        LoadValidConfig(0x0233);
        controller->LoadFlash(kFirmwareFlashOffset, reinterpret_cast<const std::uint8_t*>(header), 9);
        Detach();
        Attach(nullptr);
        const bool expected = std::string(header) == kFirmwareSignature;
        EXPECT_EQ(controllerStatus.signaturePresent, expected);
        EXPECT_EQ(Logged("Device already upgraded"), expected);
    }
}

TEST_F(Attachment, AReportArrivingAFrameLateDoesNotHideTheSignature) {
    LoadValidConfig(0x0233);
    controller->LoadFlash(kFirmwareFlashOffset, reinterpret_cast<const std::uint8_t*>("KORVA_DFU"), 9);
    DetachController();
    // The reply to this request turns up while a later one is being answered. It has to be
    // skipped, not taken for the answer to the signature read.
    controller->FailNextRequest(device::kCodeEnableInputReports, sim::Fault::LateReply);
    core::StartLogCapture();
    AttachController(nullptr);
    EXPECT_TRUE(controllerStatus.controllerPresent);
    EXPECT_TRUE(controllerStatus.signaturePresent);
    EXPECT_TRUE(Logged("Device already upgraded"));
    EXPECT_TRUE(Logged("GetResponse : data lost")); // the late report, skipped
}

TEST_F(Attachment, UpgradeUnderWaySkipsTheConfiguration) {
    LoadValidConfig(0x0233);
    Attach(nullptr, true);
    EXPECT_TRUE(Logged("Data mismatch - check version number"));
    EXPECT_TRUE(controllerStatus.controllerPresent);
    EXPECT_EQ(arrivals, 1);
    // The image stays all zero because the settings are not read while an upgrade is under way.
    EXPECT_EQ(configState.controllerConfig, ConfigImage{});
    EXPECT_EQ(RequestsWithCode(device::kCodeReadFlash), 1); // the signature only
}

TEST_F(Attachment, AutoUpgradeStartsTheWorkerWhateverTheVersion) {
    // 563 is already current, yet it is upgraded too: the request for an automatic upgrade
    // overrides the version comparison.
    for (const int version : {562, 563}) {
        SCOPED_TRACE(version);
        StartOver();
        UseController(Running(version));
        controllerStatus.autoUpgradeOnAttach = true;
        workerReport.firmwareWorkerRunning = true;
        const AttachResult result = Attach(nullptr, true);
        EXPECT_TRUE(Logged("Auto update activated"));
        // The request is used up by this attachment, so the controller's return after its reset
        // does not start another upgrade.
        EXPECT_FALSE(controllerStatus.autoUpgradeOnAttach);
        EXPECT_FALSE(controllerStatus.firmwareOutOfDate);
        // Attaching only reports that an upgrade is due; starting the worker is left to the
        // caller, which here is the test.
        ASSERT_TRUE(result.startUpgrade);
        StartFirmwareUpgrade(workerReport);
        // The worker writes the log and the title line, so it has to end before they are checked.
        JoinWorker();
        EXPECT_TRUE(Logged("Reset complete"));
        EXPECT_STREQ(workerReport.titleLine, "Please Wait");
        EXPECT_TRUE(controller->ResetPending());
    }
}

TEST_F(Attachment, ForeignDeviceChangesNothing) {
    port->AddOtherInterface({"/dev/hidraw-other", 0x046D, 0xC52B});
    // The path names the foreign device directly, so it has to be turned away by what it is and
    // not merely overlooked in a search.
    Attach("/dev/hidraw-other");
    EXPECT_FALSE(CurrentLink());
    EXPECT_FALSE(controllerStatus.controllerPresent);
    // Neither count can be negative, so a sum of zero means that neither event took place.
    EXPECT_EQ(arrivals + departures, 0);
    EXPECT_EQ(controller->RequestCount(), 0);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(configState.controllerConfig, ConfigImage{});
}

TEST_F(Attachment, RadioStateRefusedDetaches) {
    controller->FailNextRequest(device::kCodeWriteRadioState, sim::Fault::WrongCode);
    EXPECT_EQ(Attach(sim::kDefaultControllerPath).status, AttachStatus::RadioStateRefused);
    EXPECT_TRUE(Errors().empty()) << "the shell tells the player";
    EXPECT_TRUE(Logged("WriteRadioState - FAIL"));
    EXPECT_FALSE(CurrentLink());
    EXPECT_FALSE(controllerStatus.controllerPresent);
    // A departure is reported although the controller never counted as present.
    EXPECT_EQ(departures, 1);
}

TEST_F(Attachment, VersionUnreadableDetachesWithoutABox) {
    controller->FailNextRequest(device::kCodeGetFirmwareVersion, sim::Fault::NoReply);
    Attach(nullptr);
    EXPECT_TRUE(Logged("ERROR Reading firmware version"));
    EXPECT_TRUE(Errors().empty());
    // An unreadable version closes the link, whereas unreadable settings, tested below, leave it
    // open.
    EXPECT_FALSE(CurrentLink());
    EXPECT_EQ(departures, 1);
}

TEST_F(Attachment, ConfigurationUnreadableLeavesTheLinkOpen) {
    LoadValidConfig(0x0233);
    for (const int occurrence : {1, 2}) { // the image, then the combo block
        SCOPED_TRACE(occurrence);
        Detach();
        // The fault strikes flash read 50 in the first round and read 100 in the second.
        controller->FailNextRequest(device::kCodeReadFlash, sim::Fault::WrongCode, occurrence * 50);
        arrivals = 0;
        Attach(nullptr);
        EXPECT_TRUE(CurrentLink());
        EXPECT_FALSE(controllerStatus.controllerPresent);
        EXPECT_EQ(arrivals, 0);
        EXPECT_TRUE(Errors().empty());
        // Input reports have to be off after a failed attachment too, not just after a good one.
        EXPECT_FALSE(controller->InputReportsEnabled());
    }
}

TEST_F(Attachment, DetachAndShutdown) {
    LoadValidConfig(0x0233);
    Attach(nullptr);
    Detach();
    EXPECT_FALSE(CurrentLink());
    EXPECT_FALSE(controllerStatus.controllerPresent);
    EXPECT_EQ(controllerStatus.controllerFirmwareVersion, 0);
    EXPECT_EQ(departures, 1);

    Attach(nullptr);
    // Clears the requests of the attachment, so that the log holds only what the shutdown sends.
    controller->ClearRequestLog();
    ShutdownControllerLink();
    const auto requests = controller->Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The order counts: input reports are stopped while the controller still answers, and the
    // reset comes last.
    EXPECT_EQ(requests[0].code, device::kCodeDisableInputReports);
    EXPECT_EQ(requests[1].code, device::kCodeResetController);
    EXPECT_FALSE(CurrentLink());
    EXPECT_EQ(core::RequestedPauseMilliseconds(), 500); // two attachments, no pause after the reset
    ShutdownControllerLink();                           // nothing left to shut
}

} // namespace

TEST_F(Attachment, ALinkOpenedWhileAWorkerHoldsTheOldOneIsThisThreadsOwn) {
    LoadValidConfig(0x0233);
    Attach(nullptr);
    std::promise<void> release;
    // The worker keeps its own hold on the old link until the promise is fulfilled. The shared
    // future can be copied, which keeps the lambda copyable as well.
    StartWorker([link = LinkForWorker(), released = release.get_future().share()] { released.wait(); });

    controller->ClearRequestLog();
    Detach();
    EXPECT_TRUE(controller->Requests().empty()) << "the worker's link gets nothing from this thread";

    // The controller is back (say, from its reset) while the worker still runs.
    Attach(nullptr);
    ASSERT_TRUE(controllerStatus.controllerPresent);
    controller->ClearRequestLog();
    Detach();
    const auto requests = controller->Requests();
    // The new link belongs to this thread, so detaching sends the request that was held back for
    // the worker's link.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, device::kCodeDisableInputReports);

    // The worker waits for this value, so joining it first would never return.
    release.set_value();
    JoinWorker();
}
