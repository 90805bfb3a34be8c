// Log file and capture behind one mutex, because the workers log too.
#include "core/Log.h"
#include "core/StateReset.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

namespace core {
namespace {

// Formats each line on the caller's stack, then takes logMutex and hands the line to the log file,
// the capture, both or neither. That one mutex guards the file, the capture flag and the captured
// lines, so lines from different threads do not mix.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::mutex logMutex;
std::unique_ptr<std::FILE, FileCloser> logFile;
bool capturing = false;
std::vector<std::string> captured;

} // namespace

bool OpenLogFile(const std::string& path) {
    std::lock_guard lock(logMutex);
    // The old file is closed before the new one is opened, so after a failed open there is no log
    // file and LogLine skips the writing.
    logFile.reset();
    if (path.empty()) {
        return true;
    }
    // A folder that could not be made shows up as a failed fopen below, so this error needs no
    // handling of its own.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    logFile.reset(std::fopen(path.c_str(), "w"));
    if (!logFile) {
        // Nothing else would ever tell: the log itself is what failed.
        std::fprintf(stderr, "Orvix Customizer: the log file %s cannot be opened: %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    return true;
}

void LogLine(const char* format, ...) {
    char buffer[2048];
    va_list arguments;
    va_start(arguments, format);
    // Longer text is cut to 2047 characters and the terminator.
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);

    std::lock_guard lock(logMutex);
    if (logFile) {
        std::fputs(buffer, logFile.get());
        std::fputc('\n', logFile.get());
        // Flushed line by line, so lines already logged are not lost in the stream's buffer if the
        // process crashes.
        std::fflush(logFile.get());
    }
    if (capturing) {
        captured.emplace_back(buffer);
    }
}

void StartLogCapture() {
    std::lock_guard lock(logMutex);
    capturing = true;
    captured.clear();
}

std::vector<std::string> CapturedLogLines() {
    std::lock_guard lock(logMutex);
    return captured;
}

void ResetLog() {
    std::lock_guard lock(logMutex);
    logFile.reset();
    capturing = false;
    captured.clear();
}

} // namespace core

namespace {
const core::StateReset resetLog(core::ResetStage::State, core::ResetLog);
} // namespace
