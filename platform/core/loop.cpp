#include "platform/core/loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/core/clock.h"
#include "platform/core/internal/main_thread.h"
#include "platform/core/internal/virtual_clock.h"

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace platform {

// --- The loop ------------------------------------------------------------------------------------

namespace {
// Main thread only. Whether runLoop's loop runs, and an exit that reached no such loop: one taken
// by a nested loop before the main loop started (a box shown while the program starts ends with
// it), which the next runLoop must still honour, as Qt's own loop forgets it.
bool g_mainLoopRunning = false;
std::optional<int> g_pendingExit;
}  // namespace

std::optional<int> takePendingExit() { return std::exchange(g_pendingExit, std::nullopt); }

int runLoop() {
  if (const std::optional<int> code = takePendingExit()) return *code;
  g_mainLoopRunning = true;
  const int code = QCoreApplication::exec();
  g_mainLoopRunning = false;
  return code;
}

void quitLoop(int code) {
  // Queued, also on the main thread: an exit asked for before the loop runs would otherwise be lost.
  postToMain([code] {
    if (!g_mainLoopRunning) g_pendingExit = code;
    QCoreApplication::exit(code);
  });
}

bool isMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

void assertMainThread(CallSite where) {
  if (!QCoreApplication::instance() || isMainThread()) return;
  std::fprintf(stderr, "%s:%u: %s runs off the main thread\n", where.file, where.line, where.function);
  std::abort();
}

bool runLoopUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
  if (pred()) return true;
  if (!QCoreApplication::instance()) return false;
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  // A fast poll: the predicate usually watches state that events change, so it is asked between
  // events rather than only when the time is up.
  QTimer poll;
  poll.setTimerType(Qt::PreciseTimer);
  poll.setInterval(1);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (pred() || clock.elapsed() >= limit.count()) loop.quit();
  });
  poll.start();
  loop.exec();
  return pred();
}

void processEventsFor(std::chrono::milliseconds time) {
  runLoopUntil([] { return false; }, time);
}

// --- Hand-off to the main thread -------------------------------------------------------------------

namespace {

// The calls for the main thread. Each call posts one payload-free event to a receiver on the main
// thread, and each such event runs every call queued so far, oldest first. The calls themselves
// never pass through Qt: this lock hands them over, so the hand-off is one that thread checkers
// can see (Qt is not built for them). Static storage, made before any thread starts.
std::mutex g_callsMutex;
std::deque<std::function<void()>> g_calls;

void runQueuedCalls() {
  // One at a time: a call may run a nested loop that takes the next calls meanwhile.
  for (;;) {
    std::function<void()> call;
    {
      std::lock_guard lock(g_callsMutex);
      if (g_calls.empty()) return;
      call = std::move(g_calls.front());
      g_calls.pop_front();
    }
    call();
  }
}

class MainCallReceiver : public QObject {
 protected:
  void customEvent(QEvent*) override { runQueuedCalls(); }
};

QEvent::Type mainCallEvent() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

// Made by the first call from whatever thread, then handed to the main thread. Lives as long as
// the process.
QObject* mainCallReceiver(QCoreApplication* app) {
  static QObject* receiver = [app] {
    auto* r = new MainCallReceiver;
    r->moveToThread(app->thread());
    return r;
  }();
  return receiver;
}

// The wake event of a call. Qt hands a posted event to the main thread under its own lock, which
// ThreadSanitizer cannot see (Qt is not instrumented); the main thread's application event
// filters read the event before its queue lock is taken. So under ThreadSanitizer the event's
// allocation on a worker is not recorded as a write of that thread.
QEvent* newWakeEvent() {
#if defined(__SANITIZE_THREAD__)
  __tsan_ignore_thread_begin();
  auto* wake = new QEvent(mainCallEvent());
  __tsan_ignore_thread_end();
  return wake;
#else
  return new QEvent(mainCallEvent());
#endif
}

}  // namespace

void postToMain(std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || !fn) return;
  QObject* receiver = mainCallReceiver(app);
  auto* wake = newWakeEvent();  // made before the lock hands the call over
  {
    std::lock_guard lock(g_callsMutex);
    g_calls.push_back(std::move(fn));
  }
  QCoreApplication::postEvent(receiver, wake);
}

std::size_t queuedMainCalls() {
  std::lock_guard lock(g_callsMutex);
  return g_calls.size();
}

bool sleepFor(const std::stop_token& stop, std::chrono::milliseconds time) {
  if (time.count() <= 0) return !stop.stop_requested();
  if (onVirtualClock()) return virtual_clock::sleepUntil(stop, clockNow() + time);
  // A wait for nothing but the stop request: the variable wakes when one comes.
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  wake.wait_for(lock, stop, time, [] { return false; });
  return !stop.stop_requested();
}

namespace {
// Where a call handed to the main thread stands, and the wake of the worker waiting for it.
enum class CallPhase { Queued, Running, Done, Abandoned };
struct HandedCall {
  std::mutex mutex;
  std::condition_variable_any done;
  CallPhase phase = CallPhase::Queued;  // guarded by mutex
  // On the virtual clock: the worker's wait is over, and it counts as busy again (guarded by mutex).
  bool resumed = false;
};
}  // namespace

bool runOnMainAndWait(std::function<void()> fn, const std::stop_token& stop) {
  if (stop.stop_requested()) return false;
  if (isMainThread()) {
    fn();
    return true;
  }
  if (!QCoreApplication::instance()) return false;

  const auto call = std::make_shared<HandedCall>();
  const bool onClock = onVirtualClock();
  if (onClock) virtual_clock::beginWaitForMain();
  postToMain([call, onClock, fn = std::move(fn)] {
    {
      std::lock_guard lock(call->mutex);
      if (call->phase == CallPhase::Abandoned) return;  // the worker stopped waiting before we got here
      call->phase = CallPhase::Running;
    }
    fn();
    {
      std::lock_guard lock(call->mutex);
      call->phase = CallPhase::Done;
      // The worker goes on from here: busy before the clock can settle without it.
      if (onClock && !std::exchange(call->resumed, true)) virtual_clock::endWaitForMain();
    }
    call->done.notify_all();
  });

  std::unique_lock lock(call->mutex);
  call->done.wait(lock, stop, [&] { return call->phase == CallPhase::Done; });
  if (onClock && !std::exchange(call->resumed, true)) virtual_clock::endWaitForMain();
  if (call->phase == CallPhase::Done) return true;
  if (call->phase == CallPhase::Queued) call->phase = CallPhase::Abandoned;
  return false;
}

}  // namespace platform
