// A folder that stands in for PATH, with small stand-ins for the desktop programs the services start.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace platformtest {

class FakeProgramFolder {
public:
    explicit FakeProgramFolder(const std::string& name) {
        const char* configured = std::getenv("ORVIX_TEST_OUTPUT");
        folder = std::filesystem::path(
                     configured != nullptr ? configured : std::filesystem::temp_directory_path().string()) /
                 "platform" / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const char* path = std::getenv("PATH");
        savedPath = path != nullptr ? path : "";
        setenv("PATH", folder.c_str(), 1);
    }
    ~FakeProgramFolder() { setenv("PATH", savedPath.c_str(), 1); }
    FakeProgramFolder(const FakeProgramFolder&) = delete;
    FakeProgramFolder& operator=(const FakeProgramFolder&) = delete;

    // A program that writes each argument on a line of its own into the record file, prints the given
    // output (and errorOutput on its standard error) and ends with the given status.
    void AddProgram(const std::string& name, int exitStatus, const std::string& output = "",
                    bool executable = true, const std::string& errorOutput = "") {
        std::filesystem::path program = folder / name;
        std::ofstream(program) << "#!/bin/sh\n"
                               << "for argument in \"$@\"; do printf '%s\\n' \"$argument\" >> '"
                               << Record().string() << "'; done\n"
                               << "printf '%s' '" << output << "'\n"
                               << "printf '%s' '" << errorOutput << "' >&2\n"
                               << "exit " << exitStatus << "\n";
        std::filesystem::permissions(program, executable ? std::filesystem::perms::owner_all
                                                         : std::filesystem::perms::owner_read);
    }

    std::filesystem::path Record() const { return folder / "arguments.txt"; }
    bool Ran() const { return std::filesystem::exists(Record()); }
    std::string RecordedArguments() const {
        std::ifstream file(Record());
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    void ClearRecord() const { std::filesystem::remove(Record()); }
    const std::filesystem::path& Folder() const { return folder; }

private:
    std::filesystem::path folder;
    std::string savedPath;
};

} // namespace platformtest
