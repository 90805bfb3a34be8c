// A test's own desktop for file dialogs: a home folder, its configuration and state folders, no session bus
// (so no real portal answers), fake dialog programs on PATH, the log captured.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/Log.h"
#include "platform/ScriptedDesktop.h"
#include "tests/platform/FakeProgram.h"
#include "tests/platform/ScopedEnvironment.h"

namespace platformtest {

class DialogEnvironment : public testing::Test {
protected:
    DialogEnvironment()
        : programs(std::string("dialogs-") + testing::UnitTest::GetInstance()->current_test_info()->name()) {
        std::filesystem::create_directories(Home());
        environment.Set("HOME", Home().string());
        environment.Set("XDG_CONFIG_HOME", std::nullopt);
        environment.Set("XDG_STATE_HOME", (programs.Folder() / "state").string());
        environment.Set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
        environment.Set("XDG_RUNTIME_DIR", std::nullopt);
        core::StartLogCapture();
    }

    std::filesystem::path Home() const { return programs.Folder() / "home"; }

    void WriteUserDirs(const std::string& text) const {
        std::filesystem::create_directories(Home() / ".config");
        std::ofstream(Home() / ".config" / "user-dirs.dirs") << text;
    }

    // The folder the last dialog program was asked to open in; the record is cleared for the next one.
    std::string GivenFolder() const {
        std::istringstream record(programs.RecordedArguments());
        programs.ClearRecord();
        std::string folder;
        bool kdialogFolderNext = false;
        for (std::string line; std::getline(record, line);) {
            if (line.rfind("--filename=", 0) == 0) {
                folder = line.substr(std::string("--filename=").size());
            } else if (kdialogFolderNext) {
                folder = line;
            }
            kdialogFolderNext = line == "--getopenfilename" || line == "--getsavefilename";
        }
        return folder;
    }

    FakeProgramFolder programs;
    ScopedEnvironment environment;
    platform::ScriptedDesktop desktop;
};

} // namespace platformtest
