#include "tests/support/test_support.h"

#include <memory>

#include "platform/dialogs.h"
#include "platform/loop.h"

namespace test_support {
namespace {
std::unique_ptr<ScriptedDialogService> g_dialogs = std::make_unique<ScriptedDialogService>();
}

ScriptedDialogService& scriptedDialogs() { return *g_dialogs; }

void resetDialogs() {
  g_dialogs = std::make_unique<ScriptedDialogService>();
  platform::setDialogService(g_dialogs.get());
}

bool runLoopUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
  return platform::runLoopUntil(pred, limit);
}

void runLoopFor(std::chrono::milliseconds time) { platform::processEventsFor(time); }

}  // namespace test_support
