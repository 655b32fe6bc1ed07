#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <memory>

namespace test_support {
namespace {
std::unique_ptr<platform::ScriptedDialogService> g_dialogs = std::make_unique<platform::ScriptedDialogService>();
}

platform::ScriptedDialogService& scriptedDialogs() { return *g_dialogs; }

void resetDialogs() {
  g_dialogs = std::make_unique<platform::ScriptedDialogService>();
  platform::setDialogService(g_dialogs.get());
}

bool runLoopUntil(const std::function<bool()>& pred, std::chrono::milliseconds limit) {
  QElapsedTimer clock;
  clock.start();
  while (!pred()) {
    if (clock.elapsed() >= limit.count()) return pred();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

void runLoopFor(std::chrono::milliseconds time) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < time.count()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

}  // namespace test_support
