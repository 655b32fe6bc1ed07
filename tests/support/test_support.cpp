/*
 * Holds the test program's one scripted dialog service and offers waits that run the platform's
 * event loop or leave it alone.
 */
#include "tests/support/test_support.h"

#include <memory>
#include <thread>

#include "platform/core/loop.h"
#include "platform/gui/dialogs.h"

namespace test_support {
namespace {
std::unique_ptr<ScriptedDialogService> g_dialogs = std::make_unique<ScriptedDialogService>();
}

ScriptedDialogService& scriptedDialogs() { return *g_dialogs; }

void resetDialogs() {
  // Destroys the previous service with its queues and logs; references taken earlier from
  // scriptedDialogs() dangle.
  g_dialogs = std::make_unique<ScriptedDialogService>();
  platform::setDialogService(g_dialogs.get());
}

bool runLoopUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
  return platform::runLoopUntil(pred, limit);
}

void runLoopFor(std::chrono::milliseconds time) { platform::processEventsFor(time); }

bool waitWithoutLoop(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    // Asks once more, since the state may have come after the loop's check.
    if (std::chrono::steady_clock::now() >= end) return pred();
    std::this_thread::yield();
  }
  return true;
}

}  // namespace test_support
