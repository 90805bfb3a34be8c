// The one clock every fixed pause of the tool goes through, so tests can make pauses instant.
#pragma once

#include <cstdint>

namespace core {

// Blocks the calling thread for the given time, or returns at once while pauses are instant.
void PauseFor(int milliseconds);

// Tests turn real sleeping off; the pauses asked for are still added up.
void SetInstantPauses(bool instant);

// Sum of every pause asked for since the last reset, whether slept or not.
std::int64_t RequestedPauseMilliseconds();

// Back to start-up values: real pauses, nothing counted.
void ResetClock();

} // namespace core
