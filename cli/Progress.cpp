// The progress display. On a terminal: "[#####...............]  25%  Uploading Feature 1" redrawn
// ten times a second. Otherwise each new status line once, with the percentage it began at, so the log of
// a script stays short and readable.
#include "cli/Progress.h"

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "controller/WorkerThread.h"

namespace cli {
namespace {

constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
// Plain lines look more often, so that short steps get their line too.
constexpr auto kLineInterval = std::chrono::milliseconds(5);

std::string Bar(int percent) {
    const int filled = percent * kBarWidth / 100;
    return "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "]";
}

} // namespace

void FollowWorker(CtlContext& context, const WorkerReport& report) {
    std::string lastLine;
    std::size_t drawnWidth = 0;
    bool running = true;
    while (running) {
        // Read after the worker has ended, so the last line and percentage are drawn too.
        running = WorkerRunning();
        const int percent = report.progressPercent;
        const char* status = report.statusLine;
        const std::string line = status != nullptr ? status : "";
        if (context.progressBar) {
            char figure[8];
            std::snprintf(figure, sizeof figure, "%4d%%", percent);
            std::string drawn = Bar(percent) + figure + "  " + line;
            const std::size_t width = drawn.size();
            if (width < drawnWidth) {
                drawn += std::string(drawnWidth - width, ' ');
            }
            drawnWidth = width;
            context.err << '\r' << drawn << std::flush;
        } else if (!line.empty() && line != lastLine) {
            context.err << line << " (" << percent << "%)\n" << std::flush;
        }
        lastLine = line;
        if (running) {
            std::this_thread::sleep_for(context.progressBar ? kRedrawInterval : kLineInterval);
        }
    }
    if (context.progressBar) {
        context.err << '\n';
    }
    JoinWorker();
}

} // namespace cli
