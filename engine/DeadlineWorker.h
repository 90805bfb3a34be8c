// Work that must not hold up the caller for ever: it runs on a thread of its own, and the caller waits for it
// only until a deadline.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>

namespace engine {

// Runs work on a new thread and waits for it at most `deadline`; true when it finished in time. Work that
// is still running then is left behind: it is handed a flag that turns true at that moment, must stop
// touching anything the caller owns, and should stop as soon as it sees the flag. Whatever it needs after
// the deadline it must own itself (capture shared state by shared_ptr).
bool RunWithDeadline(std::function<void(const std::atomic<bool>& abandoned)> work,
                     std::chrono::milliseconds deadline);

// For work left behind by RunWithDeadline that cannot be unwound from where it is (inside a library's
// read callback): the thread stays here, asleep, until the process ends.
[[noreturn]] void ParkAbandonedThread();

} // namespace engine
