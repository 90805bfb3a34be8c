// Starting desktop programs (the browser launcher, file dialogs) by name from PATH, never through a shell.
// What they write to standard error goes to the log, one line each, named after the program: their
// warnings are support material, not the player's terminal's business.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ProgramRun {
    int startError = 0;          // errno of a start that failed; 0 when the program started
    std::optional<int> exitCode; // its exit status (128 + signal when killed); none while it still runs
    std::string output;          // what it wrote to its standard output, when captured
};

// Runs the program (arguments[0], searched on PATH) to its end and keeps its standard output.
ProgramRun RunAndCapture(const std::vector<std::string>& arguments);

// Starts the program and waits at most waitLimit for it to end; one still running then is left to run and
// is reaped when it ends. Its standard output goes to the log as well.
ProgramRun Launch(const std::vector<std::string>& arguments, std::chrono::milliseconds waitLimit);

} // namespace platform
