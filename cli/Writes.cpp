// Full updates and settings reads from the terminal.
#include "cli/Writes.h"

#include <cstdio>
#include <ostream>

#include "cli/Progress.h"
#include "controller/Attachment.h"
#include "controller/ExpectedFlash.h"
#include "controller/FullUpdate.h"
#include "controller/ReadBack.h"
#include "controller/WorkerThread.h"
#include "core/WorkerReport.h"

namespace cli {

namespace {

constexpr const char* kWriteFailed = "An error occurred when updating your controller";

} // namespace

std::string WriteFailureText() {
    std::string text = kWriteFailed;
    // Without a recorded mismatch the plain message stands. With one from 0x1F000 to 0x1F0FF, the
    // text ends in "at 0x1F000-0x1F0FF" and the area name of the first offset.
    if (const std::optional<FlashRange> range = LastReadBackMismatch()) {
        char figures[64];
        std::snprintf(figures, sizeof figures, "0x%05X-0x%05X", static_cast<unsigned>(range->first),
                      static_cast<unsigned>(range->last));
        text += ": what the controller holds differs from what was written at " + std::string(figures) +
                " (" + FlashAreaName(range->first) + ")";
    }
    return text;
}

bool WriteInFull(CtlContext& context) {
    // Clears what an earlier comparison left, so that WriteFailureText cannot blame this write for
    // an old range.
    ForgetReadBackMismatch();
    WorkerReport report;
    StartFullUpdate(report);
    // Blocks until the worker has ended; report lives on this stack and writeFailed is final only
    // then.
    FollowWorker(context, report);
    if (report.writeFailed) {
        context.err << WriteFailureText() << '\n';
        return false;
    }
    return true;
}

bool ReadBackupFromController(CtlContext& context, int firmwareVersion, SettingsBackup& backup) {
    WorkerReport report;
    report.statusLine = "Reading the controller's settings";
    bool read = false;
    // LinkForWorker runs here, on the calling thread, and marks the link as the worker's before it
    // starts. The other captures refer to locals and the caller's backup, so this function must
    // not return before FollowWorker does.
    StartWorker([link = LinkForWorker(), firmwareVersion, &backup, &report, &read] {
        // With no link, read stays false and the failure is reported below.
        read = link && ReadSettingsBackup(*link, firmwareVersion, backup, &report.progressPercent);
    });
    FollowWorker(context, report);
    if (!read) {
        context.err << "The controller's settings cannot be read\n";
    }
    return read;
}

} // namespace cli
