// What a run of orvix-ctl talks through: its output streams, its terminal, the controllers it may reach.
#pragma once

#include <iosfwd>
#include <string>

#include "device/HidPort.h"

namespace cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

inline constexpr const char* kProgramName = "orvix-ctl";

struct CtlContext {
    std::ostream& out;
    std::ostream& err;
    // Where answers to questions come from, when standard input is a terminal; nullptr: nobody to ask.
    std::istream* answers = nullptr;
    // Standard error is a terminal: progress is one bar redrawn in place, else one plain line per step.
    bool progressBar = false;
    // The real controllers; --demo puts its simulated one in their place.
    device::HidPort* port = nullptr;
    const char* lockName = nullptr;
};

} // namespace cli
