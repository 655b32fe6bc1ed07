#pragma once
// What the timers, workers and their waits tell the virtual clock (platform/core/clock.h).
#include "platform/core/internal/only_platform.h"

#include <cstdint>
#include <functional>
#include <stop_token>

#include "platform/core/clock.h"

namespace platform::virtual_clock {

// --- Timers (main thread) ------------------------------------------------------------------------
// A timer's place on the clock; tick runs at each moment it is due.
std::uint64_t addTimer(std::function<void()> tick);
void removeTimer(std::uint64_t timer);
// Due at `first`, then every `period`; replaces any earlier schedule.
void scheduleTimer(std::uint64_t timer, ClockTime first, ClockTime period);
void cancelTimer(std::uint64_t timer);

// --- Workers (any thread) ------------------------------------------------------------------------
// A worker thread counts as busy from its start to its end, except while it waits for the clock
// or for the main thread: the clock settles only once no worker is busy.
void workerStarted();
void workerEnded();
// Sleeps until the clock reaches `until`; false, early, on a stop request.
bool sleepUntil(const std::stop_token& stop, ClockTime until);
// The calling worker stops counting as busy (it waits for the main thread).
void beginWaitForMain();
// The wait is over; the worker counts as busy again. Called by whoever ends the wait first: the
// main thread when it has run the call (so the clock does not settle before the worker resumes),
// or the worker itself when it stopped waiting.
void endWaitForMain();

}  // namespace platform::virtual_clock
