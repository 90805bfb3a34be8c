// A simulated controller on a simulated port, a desktop that records its message boxes, and every piece of
// shared state the controller code touches returned to start-up values around each test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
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
#include "platform/Desktop.h"
#include "sim/SimulatedController.h"
#include "sim/SimulatedHidPort.h"

class RecordingDesktop : public platform::Desktop {
public:
    bool AskYesNo(const std::string& text) override { return Record(text); }
    void ShowError(const std::string& text) override { Record(text); }
    void ShowNotice(const std::string& text) override { Record(text); }
    void ShowPlain(const std::string& text) override { Record(text); }
    int OpenAddress(const std::string&) override { return platform::kOpenSucceeded; }
    platform::ScreenPoint CursorPosition() override { return {}; }
    platform::WindowRectangle GetWindowRectangle() override { return {}; }
    void MoveWindow(const platform::WindowRectangle&) override {}
    void MinimiseWindow() override {}
    std::optional<std::string> ChooseFileToOpen(const platform::FileDialogOptions&) override { return {}; }
    std::optional<std::string> ChooseFileToSave(const platform::FileDialogOptions&) override { return {}; }

    std::vector<std::string> Messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }

private:
    bool Record(const std::string& text) {
        std::lock_guard lock(mutex_);
        messages_.push_back(text);
        return false;
    }
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
};

class SimulatedControllerTest : public testing::Test {
protected:
    void SetUp() override {
        ResetEverything();
        core::StartLogCapture();
        core::SetInstantPauses(true);
        platform::SetDesktop(&desktop);
        UseController({});
    }

    void TearDown() override {
        JoinWorker();
        ResetEverything();
        device::SetHidPort(nullptr);
        platform::SetDesktop(nullptr);
    }

    static void ResetEverything() {
        ResetAttachmentState();
        ResetSharedState();
        ResetConfigState();
        ResetComboSelection();
        core::ResetLog();
        core::ResetClock();
        arrivals = 0;
        departures = 0;
    }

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

    static void CountArrival() { ++arrivals; }
    static void CountDeparture() { ++departures; }
    void CountHooks() { SetAttachmentHooks(&CountArrival, &CountDeparture); }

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

    RecordingDesktop desktop;
    std::shared_ptr<sim::SimulatedController> controller;
    std::unique_ptr<sim::SimulatedHidPort> port;
    static inline int arrivals = 0;
    static inline int departures = 0;
};
