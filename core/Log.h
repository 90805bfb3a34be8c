// The tool's text log: one formatted line per call, to the log file and to an optional capture for tests.
#pragma once

#include <string>
#include <vector>

namespace core {

// Opens (and empties) the log file, creating its folder; an empty path closes it. False when it cannot be
// opened, which is also reported on standard error.
bool OpenLogFile(const std::string& path);

// Appends one line: the formatted text followed by a line break. Safe from any thread.
void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests: keep every line in memory as well (without its line break).
void StartLogCapture();
std::vector<std::string> CapturedLogLines();

// Back to start-up values: no file, no capture.
void ResetLog();

} // namespace core
