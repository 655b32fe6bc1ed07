#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

#include "platform/core/loop.h"

namespace platform {

// One worker thread that runs one body. The body gets the thread's stop token: sleepFor(token, t)
// is the interruptible sleep, and runOnMainAndWait(fn, token) the hand-off to the main thread that
// a stop request cancels. Keep to the token inside the body (not the Worker object): the token
// stays valid even when the body's own work ends up freeing its Worker.
class Worker {
 public:
  using Body = std::function<void(const std::stop_token& stop)>;

  // Starts the thread at once; the worker counts as running from here.
  explicit Worker(Body body);
  // Requests the stop and waits for the thread to end (see stop()).
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // True until the body has returned.
  bool running() const;
  // True when called on the worker's own thread (from its body).
  bool onOwnThread() const;
  // Asks the body to stop: wakes its sleep and ends its wait for the main thread. Any thread.
  void requestStop();
  // Requests the stop and waits until the thread has ended. Called on the worker's own thread
  // (its body freeing its own worker) it cannot wait for itself: the thread is let go to finish
  // the body alone, and nobody can wait for it any more. Owners that must know when the body is
  // over keep such a worker (see onOwnThread) and free it later from another thread.
  void stop();

  std::stop_token token() const { return thread_.get_stop_token(); }

 private:
  std::shared_ptr<std::atomic<bool>> running_;
  std::jthread thread_;
};

}  // namespace platform
