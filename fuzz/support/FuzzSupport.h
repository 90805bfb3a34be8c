// What every fuzz target shares: the library returned to start-up values, the rules a target checks, the
// seeds it writes, a scratch folder, and a simulated controller holding a configuration the library made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controller/ConfigImage.h"
#include "platform/ScriptedDesktop.h"
#include "sim/SimulatedController.h"
#include "sim/SimulatedHidPort.h"

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

// The seed corpus a target makes from valid data of the library's own making.
class Seeds {
public:
    void Add(const std::string& name, const Bytes& bytes);
    const std::vector<std::pair<std::string, Bytes>>& All() const { return seeds_; }

private:
    std::vector<std::pair<std::string, Bytes>> seeds_;
};

// Each target defines this next to its LLVMFuzzerTestOneInput.
void MakeSeeds(Seeds& seeds);

// A broken rule is a finding just as a sanitizer report is: the rule is printed and the run stops.
[[noreturn]] void RuleBroken(const char* rule, const char* file, int line);
#define ORVIX_FUZZ_RULE(condition)                                                                           \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            ::fuzz::RuleBroken(#condition, __FILE__, __LINE__);                                              \
        }                                                                                                    \
    } while (false)

// Every piece of library state back to start-up values, pauses instant, the scripted desktop in place of
// the real one. Called at the start of every input, so no input depends on the one before.
void ResetLibrary();
platform::ScriptedDesktop& Desktop();

// A folder of this process's own, removed at exit.
const std::string& ScratchFolder();

// The configuration a controller holds after the tool wrote it: the defaults with the slots' colours
// changed and a Combo Sequences slot, sealed for the carried firmware.
ConfigImage WrittenConfig();
// A combo block as the tool builds it from a selection of three sequences.
Bytes BuiltComboBlock();

// A controller on the bus holding WrittenConfig, its combo block and a signed firmware, on a port that
// finds it.
struct SimulatedBench {
    SimulatedBench();
    std::shared_ptr<sim::SimulatedController> controller;
    sim::SimulatedHidPort port;
};

} // namespace fuzz
