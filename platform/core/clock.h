#pragma once
#include <chrono>

// The time that timers, the sleeps of worker threads and the video's pacing follow: the steady
// clock of the machine, or a virtual clock that only the main thread moves. On the virtual clock a
// run is a sequence of moments; the same steps give the same ticks, sleeps and frames in the same
// order, however fast or slow the machine is (the renderer of video files runs on it).
namespace platform {

using ClockTime = std::chrono::nanoseconds;

// Puts the process on the virtual clock, at 0. Main thread, once, before any timer or worker is
// made; there is no way back.
void useVirtualClock();
bool onVirtualClock();

// Now: the steady clock's time, or the virtual clock's. Any thread.
ClockTime clockNow();

// Virtual clock only, main thread. Moves the clock forward to `to`, moment by moment: each moment
// is the next timer tick or the end of a worker's sleep, whichever comes first (ticks due at the
// same moment in the order their timers were made). At each moment the clock settles first.
// Moving backwards changes nothing.
void advanceClock(ClockTime to);
// Virtual clock only, main thread. Runs the calls handed to the main thread and the window
// system's events until every worker waits: for the clock (a sleep) or for the main thread with
// nothing left queued for it, or has ended.
void settleClock();

}  // namespace platform
