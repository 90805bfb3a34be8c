// A simulated controller on a simulated port and a scripted desktop; the test main returns every piece of
// state to its start-up values around each test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controller/Attachment.h"
#include "controller/ComboSelection.h"
#include "controller/ConfigImage.h"
#include "controller/WorkerThread.h"
#include "core/ByteOrder.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/SharedState.h"
#include "core/StateReset.h"
#include "core/WorkerReport.h"
#include "platform/ScriptedDesktop.h"
#include "sim/SimulatedController.h"
#include "sim/SimulatedHidPort.h"

class SimulatedControllerTest : public testing::Test {
protected:
    void SetUp() override {
        arrivals = 0;
        departures = 0;
        core::StartLogCapture();
        core::SetInstantPauses(true);
        platform::SetDesktop(&desktop);
        UseController({});
    }

    // A test that tries several controllers in turn starts each from the state at load.
    void StartOver() {
        core::ResetAllState();
        SetUp();
    }

    // The link goes before the simulator it talks to.
    void TearDown() override { core::ResetAllState(); }

    static sim::ControllerSetup Running(int firmwareVersion) {
        sim::ControllerSetup setup;
        setup.firmwareVersion = firmwareVersion;
        return setup;
    }

    // A fresh controller, alone on a fresh port.
    void UseController(const sim::ControllerSetup& setup) {
        controller = std::make_shared<sim::SimulatedController>(setup);
        port = std::make_unique<sim::SimulatedHidPort>(controller);
        device::SetHidPort(port.get());
    }

    // Stores a valid configuration made for the given firmware version, as a write would have left it.
    void LoadValidConfig(int version, ConfigImage image = defaultConfig) {
        core::WriteLe16(image.data(), kFirmwareVersionOffset, static_cast<std::uint16_t>(version));
        SealConfig(image);
        controller->LoadFlash(kConfigFlashOffset, image.data(), image.size());
    }

    void LoadComboIds(const std::vector<std::uint16_t>& ids) {
        std::vector<std::uint8_t> directory(kComboDirectorySize, 0);
        for (std::size_t entry = 0; entry < ids.size(); ++entry) {
            core::WriteLe16(directory.data(), entry * kComboEntrySize + kComboEntryIdOffset, ids[entry]);
        }
        controller->LoadFlash(kComboFlashOffset, directory.data(), directory.size());
    }

    // Attaches as the shell does, counting the arrivals and departures it would act on.
    AttachResult Attach(const char* devicePath = nullptr, bool upgradeUnderWay = false) {
        const AttachResult result = AttachController(devicePath, upgradeUnderWay);
        arrivals += result.Arrived() ? 1 : 0;
        departures += result.Left() ? 1 : 0;
        return result;
    }
    void Detach() {
        DetachController();
        ++departures;
    }

    static bool Logged(const std::string& line) {
        const auto lines = core::CapturedLogLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    int RequestsWithCode(std::uint8_t code) const {
        const auto requests = controller->Requests();
        return static_cast<int>(
            std::count_if(requests.begin(), requests.end(),
                          [code](const sim::RequestRecord& record) { return record.code == code; }));
    }

    // The error boxes shown, in order.
    std::vector<std::string> Errors() const {
        std::vector<std::string> texts;
        for (const auto& message : desktop.Messages()) {
            texts.push_back((message.kind == platform::MessageKind::Error ? "" : "(not an error) ") +
                            message.text);
        }
        return texts;
    }

    platform::ScriptedDesktop desktop;
    // What the workers the tests start report through, as the shell's record would.
    WorkerReport workerReport;
    std::shared_ptr<sim::SimulatedController> controller;
    std::unique_ptr<sim::SimulatedHidPort> port;
    static inline int arrivals = 0;
    static inline int departures = 0;
};
