#include "platform/core/timer.h"

#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "platform/core/clock.h"
#include "platform/core/internal/virtual_clock.h"

namespace platform {

// Qt never delivers a timer's event again while that event is still being handled, so a loop
// nested in a tick handler would see no ticks. The timeout therefore only queues the tick, and the
// tick runs from the queue: by then the Qt timer is free to fire into a nested loop. At most one
// tick waits in the queue, so ticks cannot pile up.
struct Timer::Impl {
  QTimer qt;
  int interval = kDefaultInterval;
  std::function<void()> onTick;
  std::uint64_t ticks = 0;
  bool tickQueued = false;
  // Bumped by every restart and stop: a tick queued before it is stale.
  std::uint64_t epoch = 0;
  // On the virtual clock the ticks come from the clock's moments, not from the Qt timer: its
  // place on the clock, and whether it runs.
  std::uint64_t onClock = 0;
  bool clockRunning = false;

  Impl() {
    if (onVirtualClock()) {
      onClock = virtual_clock::addTimer([this] { clockTick(); });
      return;
    }
    qt.setTimerType(Qt::PreciseTimer);
    qt.setInterval(period());
    QObject::connect(&qt, &QTimer::timeout, &qt, [this] { queueTick(); });
  }

  ~Impl() {
    if (onClock) virtual_clock::removeTimer(onClock);
  }

  int period() const { return std::max(interval, kMinimumPeriod); }

  bool active() const { return onClock ? clockRunning : qt.isActive(); }
  // Starts the period over (the Qt timer's start, or the clock's schedule from now).
  void start() {
    if (!onClock) {
      qt.start(period());
      return;
    }
    clockRunning = true;
    const ClockTime p = std::chrono::milliseconds(period());
    virtual_clock::scheduleTimer(onClock, clockNow() + p, p);
  }
  void stop() {
    if (!onClock) {
      qt.stop();
      return;
    }
    clockRunning = false;
    virtual_clock::cancelTimer(onClock);
  }

  // A moment of the clock: the tick runs at once, nothing is queued.
  void clockTick() {
    ++ticks;
    const std::function<void()> handler = onTick;
    if (handler) handler();
  }

  void queueTick() {
    if (tickQueued) return;
    tickQueued = true;
    // Posted to the Qt timer itself: destroying it drops the queued tick with it.
    QMetaObject::invokeMethod(&qt, [this, e = epoch] { deliver(e); }, Qt::QueuedConnection);
  }

  void deliver(std::uint64_t queuedIn) {
    if (queuedIn != epoch) return;
    tickQueued = false;
    if (!qt.isActive()) return;
    ++ticks;
    // A copy: the handler may replace the callback or destroy the timer.
    const std::function<void()> handler = onTick;
    if (handler) handler();
  }

  void dropQueuedTick() {
    ++epoch;
    tickQueued = false;
  }
};

Timer::Timer() : impl_(std::make_unique<Impl>()) {}

Timer::~Timer() = default;

void Timer::setInterval(int ms) {
  if (ms == impl_->interval) return;
  impl_->interval = ms;
  if (impl_->active()) {
    impl_->dropQueuedTick();
    impl_->start();  // starts the period over
  } else if (!impl_->onClock) {
    impl_->qt.setInterval(impl_->period());
  }
}

int Timer::interval() const { return impl_->interval; }

void Timer::setEnabled(bool enabled) {
  if (enabled == impl_->active()) return;
  if (enabled) {
    impl_->start();
  } else {
    impl_->stop();
    impl_->dropQueuedTick();
  }
}

bool Timer::enabled() const { return impl_->active(); }

void Timer::setOnTick(std::function<void()> onTick) { impl_->onTick = std::move(onTick); }

std::uint64_t Timer::tickCount() const { return impl_->ticks; }

}  // namespace platform
