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
  release(std::move(old));
  std::unique_ptr<platform::Worker> displaced;
  {
    std::lock_guard lock(workerMutex_);
    // Non-empty only when another run got in meanwhile; the newest worker stays.
    displaced = std::move(Worker);
    // Started under the lock: a first cycle that runs the element again (before this thread got
    // here, on a busy machine) finds its own worker in place instead of none, and cannot stop the
    // worker that started it halfway through starting it.
    Worker = std::make_unique<platform::Worker>([this](const std::stop_token& stop) { cycles(stop); });
  }
  release(std::move(displaced));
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
  release(std::move(old));
}

// Stops a worker and waits for it: the stop also ends a wait for the main thread, so this never
// waits for a worker that waits for us. Never under the lock: the worker's last cycle may call
// into this element. On one of this element's own workers (a cycle that restarted or halted the
// element) nothing is waited for: two workers restarting at once would otherwise each wait for
// the other. The stopped workers are kept until a later call on another thread.
void THIThread::release(std::unique_ptr<platform::Worker> worker) {
  std::vector<std::unique_ptr<platform::Worker>> finished;
  {
    std::lock_guard lock(workerMutex_);
    if (worker) retired_.push_back(std::move(worker));
    bool onWorker = Worker && Worker->onOwnThread();
    for (const auto& w : retired_) onWorker = onWorker || w->onOwnThread();
    for (auto& w : retired_) w->requestStop();
    if (!onWorker) finished.swap(retired_);
  }
  finished.clear();  // joins
}

// The worker body. A stop request ends it at once: during the sleep no further cycle fires, and a
// hand-off the main thread has not begun is dropped.
void THIThread::cycles(const std::stop_token& stop) {
  Stop = 0;
  do {
    if (!platform::sleepFor(stop, std::chrono::milliseconds(Pause))) return;
    FireEmpty(onCycle);
    if (onCycleSync.connected() &&
        !platform::runOnMainAndWait([this] { FireEmpty(onCycleSync); }, stop))
      return;
  } while (!stop.stop_requested() && !Once && !Stop);
}
