#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

#include "platform/core/worker.h"
#include "runtime/runtime.h"

// Runs cycles on a worker thread: each cycle sleeps Pause ms, fires onCycle on the worker thread,
// then, when onCycleSync is connected, has the main thread fire onCycleSync and waits for it.
// With Once set a run is one cycle. doHalt (and the destructor) stop the worker and wait for it;
// a worker that is waiting for the main thread at that moment gives up its wait, so halting on the
// main thread never deadlocks.
// Threads: doRun, doHalt and isRunning on any thread; onCycle fires on the worker, onCycleSync on the main thread.
class THIThread : public TElement {
 public:
  THIThread() = default;
  ~THIThread() override;

  std::unique_ptr<platform::Worker> Worker;
  std::atomic<std::uint8_t> Stop{0};  // set by anybody, read by the worker: ends the run after its cycle
  std::int32_t Pause = 0;             // milliseconds before each cycle
  std::uint8_t Once = 0;
  std::uint8_t RestartWhileRunning = 0;
  TEventLink onCycleSync;
  TEventLink onCycle;

  // May come from any thread (the recording thread starts hand-off cycles).
  void doRun(TData& value, std::uint16_t index);
  void doHalt(TData& value, std::uint16_t index);

  // True while a worker is on its cycles. Any thread.
  bool isRunning();

 private:
  void cycles(const std::stop_token& stop);
  void halt();
  void release(std::unique_ptr<platform::Worker> worker);

  // Guards Worker and retired_; never held while waiting for a worker to end.
  std::mutex workerMutex_;
  // Stopped workers that were released from their own thread, waiting to be joined.
  std::vector<std::unique_ptr<platform::Worker>> retired_;
};
