// The registered resets, kept in a list built on first use so registration order across files does not
// matter.
#include "core/StateReset.h"

#include <utility>
#include <vector>

namespace core {
namespace {

std::vector<std::pair<ResetStage, void (*)()>>& Registered() {
    static std::vector<std::pair<ResetStage, void (*)()>> resets;
    return resets;
}

} // namespace

StateReset::StateReset(ResetStage stage, void (*reset)()) {
    Registered().emplace_back(stage, reset);
}

void ResetAllState() {
    for (const ResetStage stage : {ResetStage::Workers, ResetStage::State}) {
        for (const auto& [registeredStage, reset] : Registered()) {
            if (registeredStage == stage) {
                reset();
            }
        }
    }
}

} // namespace core
