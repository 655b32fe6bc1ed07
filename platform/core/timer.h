#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// A periodic timer of the main thread: its ticks come through the main loop. Create, use and
// destroy it on the main thread only.
//
// - A new timer has an interval of 1000 ms and is disabled.
// - Setting the interval it already has changes nothing; a new interval while it runs starts the
//   period over, so the next tick comes one new interval after the call.
// - Enabling an enabled timer keeps its period; disabling drops a tick that is due but not handled.
// - Ticks never pile up: a tick handler that takes several periods is followed by one tick, and
//   the period goes on from there. A loop nested in the tick handler (a modal box) does get the
//   following ticks, so the handler can be entered again; the owner decides what to do with them.
// - Intervals below 10 ms give a 10 ms period (the interval still reads as set).
// - Destroying the timer stops it.
// - On the virtual clock (platform/core/clock.h) a tick runs at each of the timer's moments,
//   one period after it was started and then every period, straight from the clock; none is queued.
class Timer {
 public:
  static constexpr int kDefaultInterval = 1000;
  static constexpr int kMinimumPeriod = 10;

  Timer();
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void setInterval(int ms);
  int interval() const;
  void setEnabled(bool enabled);
  bool enabled() const;
  void setOnTick(std::function<void()> onTick);
  // How many ticks the timer has delivered since it was made.
  std::uint64_t tickCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
