#include "elements/flow/THIThread.h"

#include <chrono>

THIThread::~THIThread() { halt(); }

void THIThread::doRun(TData&, std::uint16_t) {
  std::unique_ptr<platform::Worker> old;
  {
    std::lock_guard lock(workerMutex_);
    if (Worker && !RestartWhileRunning && Worker->running()) return;
    old = std::move(Worker);
  }
  // Outside the lock: the old worker's last cycle may itself call into this element.
  old.reset();
  auto fresh = std::make_unique<platform::Worker>([this](const platform::StopToken& stop) { cycles(stop); });
  {
    std::lock_guard lock(workerMutex_);
    std::swap(Worker, fresh);
  }
  // Non-empty only when another run got in meanwhile; the newest worker stays.
  fresh.reset();
}

void THIThread::doHalt(TData&, std::uint16_t) { halt(); }

bool THIThread::isRunning() {
  std::lock_guard lock(workerMutex_);
  return Worker && Worker->running();
}

void THIThread::halt() {
  std::unique_ptr<platform::Worker> old;
  {
    std::lock_guard lock(workerMutex_);
    old = std::move(Worker);
  }
  old.reset();  // requests the stop, which also ends a wait for the main thread, then joins
}

// The worker body. A stop request ends it at once: during the sleep no further cycle fires, and a
// hand-off the main thread has not begun is dropped.
void THIThread::cycles(const platform::StopToken& stop) {
  Stop = 0;
  do {
    if (!stop.sleepFor(std::chrono::milliseconds(Pause))) return;
    FireEmpty(onCycle);
    if (onCycleSync.connected() &&
        !platform::runOnMainAndWait([this] { FireEmpty(onCycleSync); }, stop))
      return;
  } while (!stop.stopRequested() && !Once && !Stop);
}
