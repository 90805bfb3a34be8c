// One call that returns every subsystem's state to its values at load. Each subsystem registers its own
// reset next to the state it owns, so whatever a program links is reset, and nothing keeps a list.
#pragma once

namespace core {

// Workers end before any state they may read goes back to its start-up values.
enum class ResetStage { Workers, State };

// Registers reset at load time; keep one as a namespace-scope object in the file that owns the state.
class StateReset {
public:
    StateReset(ResetStage stage, void (*reset)());
};

// Runs every registered reset, the workers' first.
void ResetAllState();

} // namespace core
