// The steady and the virtual clock. The virtual clock's timers belong to the main thread; its
// sleepers and the count of busy workers are shared with the workers under one lock.
#include "platform/core/clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <optional>

#include "platform/core/internal/main_thread.h"
#include "platform/core/internal/virtual_clock.h"
#include "platform/core/loop.h"

namespace platform {
namespace {

std::atomic<bool> g_virtual{false};

struct Sleeper {
  ClockTime until;
  bool woken = false;  // the clock reached `until`; the main thread counted the worker busy again
};

// Shared with the workers, under `mutex`.
struct Shared {
  std::mutex mutex;
  std::condition_variable_any moved;  // the clock moved (sleepers) or a worker's state changed
  ClockTime now{0};
  int busy = 0;
  std::list<Sleeper> sleepers;
};
Shared g_shared;

// Main thread only.
struct TimerEntry {
  std::function<void()> tick;
  bool scheduled = false;
  ClockTime due{0};
  ClockTime period{0};
};
std::map<std::uint64_t, TimerEntry> g_timers;  // by id: the order timers were made in
std::uint64_t g_lastTimer = 0;

// Moves the clock and counts every sleeper it wakes busy again, before any of them has run: the
// clock cannot settle before they have had their turn.
void setNow(ClockTime to) {
  {
    std::lock_guard lock(g_shared.mutex);
    if (to <= g_shared.now) return;
    g_shared.now = to;
    for (Sleeper& s : g_shared.sleepers)
      if (!s.woken && s.until <= to) {
        s.woken = true;
        ++g_shared.busy;
      }
  }
  g_shared.moved.notify_all();
}

// The next moment after now: a scheduled timer's tick or a sleeper's end.
std::optional<ClockTime> nextMoment() {
  std::optional<ClockTime> next;
  for (const auto& [id, t] : g_timers)
    if (t.scheduled && (!next || t.due < *next)) next = t.due;
  std::lock_guard lock(g_shared.mutex);
  for (const Sleeper& s : g_shared.sleepers)
    if (!s.woken && (!next || s.until < *next)) next = s.until;
  return next;
}

// Runs the ticks due now, in the order the timers were made; a tick that makes a timer due now
// (an interval of 0 is at least the minimum period, so none) waits for its own moment.
void tickDueTimers(ClockTime now) {
  std::vector<std::uint64_t> due;
  for (const auto& [id, t] : g_timers)
    if (t.scheduled && t.due <= now) due.push_back(id);
  for (const std::uint64_t id : due) {
    const auto it = g_timers.find(id);
    if (it == g_timers.end() || !it->second.scheduled || it->second.due > now) continue;
    it->second.due = now + it->second.period;
    // A copy: the tick may remove the timer.
    const std::function<void()> tick = it->second.tick;
    if (tick) tick();
    settleClock();
  }
}

}  // namespace

void useVirtualClock() { g_virtual.store(true); }

bool onVirtualClock() { return g_virtual.load(std::memory_order_relaxed); }

ClockTime clockNow() {
  if (onVirtualClock()) {
    std::lock_guard lock(g_shared.mutex);
    return g_shared.now;
  }
  return std::chrono::duration_cast<ClockTime>(std::chrono::steady_clock::now().time_since_epoch());
}

void settleClock() {
  assertMainThread();
  for (;;) {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    std::unique_lock lock(g_shared.mutex);
    // Busy first: a worker that went idle handed its calls over before it did.
    if (g_shared.busy == 0 && queuedMainCalls() == 0) return;
    if (g_shared.busy > 0) g_shared.moved.wait_for(lock, std::chrono::milliseconds(1));
  }
}

void advanceClock(ClockTime to) {
  assertMainThread();
  settleClock();
  for (;;) {
    const std::optional<ClockTime> next = nextMoment();
    if (!next || *next > to) break;
    setNow(*next);
    settleClock();
    tickDueTimers(*next);
  }
  setNow(to);
  settleClock();
}

namespace virtual_clock {

std::uint64_t addTimer(std::function<void()> tick) {
  const std::uint64_t id = ++g_lastTimer;
  g_timers[id].tick = std::move(tick);
  return id;
}

void removeTimer(std::uint64_t timer) { g_timers.erase(timer); }

void scheduleTimer(std::uint64_t timer, ClockTime first, ClockTime period) {
  const auto it = g_timers.find(timer);
  if (it == g_timers.end()) return;
  it->second.scheduled = true;
  it->second.due = first;
  it->second.period = period;
}

void cancelTimer(std::uint64_t timer) {
  const auto it = g_timers.find(timer);
  if (it != g_timers.end()) it->second.scheduled = false;
}

void workerStarted() {
  if (!onVirtualClock()) return;
  std::lock_guard lock(g_shared.mutex);
  ++g_shared.busy;
}

void workerEnded() {
  if (!onVirtualClock()) return;
  {
    std::lock_guard lock(g_shared.mutex);
    --g_shared.busy;
  }
  g_shared.moved.notify_all();
}

bool sleepUntil(const std::stop_token& stop, ClockTime until) {
  std::unique_lock lock(g_shared.mutex);
  if (stop.stop_requested()) return false;
  if (until <= g_shared.now) return true;
  const auto me = g_shared.sleepers.insert(g_shared.sleepers.end(), Sleeper{until});
  --g_shared.busy;
  g_shared.moved.notify_all();
  g_shared.moved.wait(lock, stop, [&] { return me->woken; });
  if (!me->woken) ++g_shared.busy;  // a stop: nobody counted it back
  g_shared.sleepers.erase(me);
  return !stop.stop_requested();
}

void beginWaitForMain() {
  {
    std::lock_guard lock(g_shared.mutex);
    --g_shared.busy;
  }
  g_shared.moved.notify_all();
}

void endWaitForMain() {
  std::lock_guard lock(g_shared.mutex);
  ++g_shared.busy;
}

}  // namespace virtual_clock
}  // namespace platform
