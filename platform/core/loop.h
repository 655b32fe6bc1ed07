#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

// The main thread's loop, calls handed to it from other threads, and the cancellable wait of a
// worker for such a call. Every window event, timer tick and element call runs on the main thread;
// a worker thread reaches it only through postToMain or runOnMainAndWait.
namespace platform {

// --- The loop ------------------------------------------------------------------------------------
// Runs the main loop until quitLoop(); returns the code given to quitLoop.
int runLoop();
// Makes runLoop (and every loop nested in it) return with the given code. Safe from any thread;
// called before runLoop starts, it ends the loop as soon as it runs, also when a nested loop (a
// modal box's) took the request first.
void quitLoop(int code = 0);
// An exit asked for while no main loop ran and taken by a nested loop instead (a modal box's):
// its code, once; nothing when there is none. For a run that ends without the main loop (the
// information box alone); runLoop honours it itself.
std::optional<int> takePendingExit();
// True on the thread that owns the application object.
bool isMainThread();

// Runs the loop for the given time, handling every event that comes meanwhile.
void processEventsFor(std::chrono::milliseconds time);
// Runs the loop until pred holds or the time is up; returns pred's last answer. pred is asked on
// the main thread, between events, at least once a millisecond or so.
bool runLoopUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit);

// --- Hand-off to the main thread -------------------------------------------------------------------
// Queues fn to run on the main thread once the loop gets to it. Calls queued by one thread run in
// the order they were queued; calls from several threads run in the order they reached the queue.
// Safe from any thread (the main thread too: the call still waits for the loop). Without an
// application object there is no loop, and the call is dropped.
void postToMain(std::function<void()> fn);
// How many calls are queued for the main thread and not yet begun. Any thread; a main thread that
// runs no loop sees it only grow, so a worker that has handed it a call can be waited for.
std::size_t queuedMainCalls();

// Sleeps for the given time; returns false, early, when a stop is requested before it is over
// (at once when one was requested already). The interruptible sleep of worker threads.
bool sleepFor(const std::stop_token& stop, std::chrono::milliseconds time);

// Has the main thread run fn and waits until it has. Returns true when fn ran to its end.
// A stop request ends the wait at once and the result is false: a call that the main thread has
// not begun then never runs; one it has begun finishes there without anybody waiting for it.
// So a main thread that requests the stop and then waits for this worker never waits for a worker
// that is waiting for it. Called on the main thread, fn runs at once (unless stopped already).
bool runOnMainAndWait(std::function<void()> fn, const std::stop_token& stop);

}  // namespace platform
