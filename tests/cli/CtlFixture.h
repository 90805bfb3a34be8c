// A simulated controller for orvix-ctl's commands, with settings programmed as the window tool writes them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "controller/Attachment.h"
#include "controller/ComboBlock.h"
#include "controller/ComboSelection.h"
#include "controller/ConfigImage.h"
#include "controller/CustomPicture.h"
#include "controller/FullUpdate.h"
#include "controller/ScreenPictures.h"
#include "core/ByteOrder.h"
#include "core/Clock.h"
#include "core/StateReset.h"
#include "data/BuiltinAssets.h"
#include "online/ComboLibrary.h"
#include "sim/SimulatedHidPort.h"

namespace cli_test {

inline constexpr const char* kTestLock = "test-controller";

// What a player set up before: Rapid Fire held with F1 in red, combos with three of the library's combos,
// a custom picture, sniper mode always active in a pattern.
struct PlayerSettings {
    ConfigImage image{};
    std::vector<std::uint32_t> comboIds;
    std::array<std::uint8_t, kCustomPictureBytes> picture{};
};

class CtlTest : public testing::Test {
protected:
    void SetUp() override {
        core::SetInstantPauses(true);
        // Each test its own folder: the tests of a file run side by side.
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = std::filesystem::path(std::getenv("XDG_STATE_HOME")) / ("cli-test-" + test);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    void TearDown() override {
        core::ResetAllState();
        unsetenv("XDG_RUNTIME_DIR");
    }

    void MakeController(sim::ControllerSetup setup = {}) {
        setup.comeback = sim::Comeback::AfterDelay;
        setup.comebackDelayMilliseconds = 20;
        controller = std::make_shared<sim::SimulatedController>(setup);
        port = std::make_unique<sim::SimulatedHidPort>(controller);
    }

    // Writes the settings into the controller as a full update of every slot does, then lets everything go.
    PlayerSettings ProgramSettings() {
        PlayerSettings settings;
        comboLibrary.Load(data::ComboLibraryBlock());
        SetComboLookup(LookUpLibraryCombo);
        MeasureEllipsis();
        device::SetHidPort(port.get());
        EXPECT_TRUE(AttachController(nullptr).Arrived() || controllerStatus.controllerPresent);
        configState.controllerConfig = defaultConfig;
        core::WriteLe16(configState.controllerConfig.data(), kFirmwareVersionOffset,
                        static_cast<std::uint16_t>(controllerStatus.controllerFirmwareVersion));
        SetSlotFeatureCode(0, FeatureCode(FEATURE_RAPID_FIRE));
        SetSlotActivation(0, kActivationAssignedFlag | 4);
        SetSlotIconColour(0, 3);
        SetSlotFeatureCode(1, FeatureCode(FEATURE_COMBO_SEQUENCES));
        SetSlotFeatureCode(2, FeatureCode(FEATURE_CUSTOM_IMAGE));
        SetSlotFeatureCode(3, FeatureCode(FEATURE_SNIPER_MODE));
        SetSlotActivation(3, kActivationAssignedFlag | 3);
        SetSlotIconColour(3, 12);
        emptySelection();
        for (int combo = 0; combo < 3; ++combo) {
            const Combo& picked = comboLibrary.games.at(static_cast<std::size_t>(combo)).combos.at(0);
            comboSelection.selectedIds[comboSelection.selectedCount++] = picked.id;
            settings.comboIds.push_back(picked.id);
        }
        for (std::size_t i = 0; i < kCustomPictureBytes; ++i) {
            pictureState.customPictureBuffer[i] = static_cast<std::uint8_t>(i * 31 + 7);
        }
        settings.picture = pictureState.customPictureBuffer;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            MarkSlotChanged(slot);
        }
        WorkerReport report;
        FullUpdateWorker(LinkForWorker(), *TakeFullUpdateSnapshot(), report);
        EXPECT_FALSE(report.writeFailed);
        settings.image = configState.controllerConfig;
        DetachController();
        device::SetHidPort(nullptr);
        core::ResetAllState();
        core::SetInstantPauses(true);
        return settings;
    }

    int Run(std::vector<std::string> arguments, std::istream* answers = nullptr) {
        out.str("");
        err.str("");
        cli::CtlContext context{out, err};
        context.port = port.get();
        context.lockName = kTestLock;
        context.answers = answers;
        const int status = cli::RunCtl(arguments, context);
        // Each command runs as a program of its own would: from the state at load.
        core::ResetAllState();
        core::SetInstantPauses(true);
        return status;
    }

    std::string Path(const std::string& name) const { return (folder / name).string(); }

    std::vector<std::uint8_t> FlashImage() const {
        return controller->Flash(kConfigFlashOffset, kConfigSize);
    }

    std::filesystem::path folder;
    std::shared_ptr<sim::SimulatedController> controller;
    std::unique_ptr<sim::SimulatedHidPort> port;
    std::ostringstream out;
    std::ostringstream err;
};

} // namespace cli_test
