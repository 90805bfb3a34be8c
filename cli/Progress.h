// Following a worker from the terminal: a bar redrawn in place on a terminal, plain lines otherwise.
#pragma once

#include "cli/CtlContext.h"
#include "core/WorkerReport.h"

namespace cli {

// Draws the report's progress and status lines until the worker thread has ended.
void FollowWorker(CtlContext& context, const WorkerReport& report);

} // namespace cli
