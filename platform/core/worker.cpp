#include "platform/core/worker.h"

#include "platform/core/internal/virtual_clock.h"

namespace platform {

Worker::Worker(Body body) : running_(std::make_shared<std::atomic<bool>>(true)) {
  virtual_clock::workerStarted();  // busy from here, before the thread has begun
  thread_ = std::jthread([running = running_, body = std::move(body)](const std::stop_token& stop) {
    body(stop);
    running->store(false, std::memory_order_release);
    virtual_clock::workerEnded();
  });
}

Worker::~Worker() { stop(); }

bool Worker::running() const { return running_->load(std::memory_order_acquire); }

bool Worker::onOwnThread() const { return thread_.get_id() == std::this_thread::get_id(); }

void Worker::requestStop() { thread_.request_stop(); }

void Worker::stop() {
  thread_.request_stop();
  if (!thread_.joinable()) return;
  if (thread_.get_id() == std::this_thread::get_id()) {
    // The body is freeing its own worker; the thread holds its own copies of what it uses.
    thread_.detach();
    return;
  }
  thread_.join();
}

}  // namespace platform
