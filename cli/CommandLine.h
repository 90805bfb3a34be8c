// orvix-ctl's command line: the commands, their options and help, and the run around them (the log file,
// the combo library, the demo controller).
#pragma once

#include <string>
#include <vector>

#include "cli/CtlContext.h"

namespace cli {

// arguments: everything after the program's name. Returns the exit status: kExitSuccess, kExitFailure
// (the failure's message is on context.err) or kExitUsage.
int RunCtl(const std::vector<std::string>& arguments, CtlContext& context);

} // namespace cli
