#pragma once
// Shared set-up of the window tests: a clean start-up list, an open gate, scripted dialogs, and the
// shared recorder and source probes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/form.h"
#include "platform/gui/internal/window_qt.h"
#include "platform/gui/keyboard.h"
#include "platform/gui/tooltips.h"
#include "runtime/runtime.h"
#include "tests/support/probes.h"
#include "tests/support/test_support.h"

namespace wintest {

using namespace std::chrono_literals;
using test_support::kStateCeiling;

using probes::Recorder;
using probes::Source;
using probes::toRecorder;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetStartup();
    OpenGate();
    test_support::resetDialogs();
    platform::resetKeyStates();
  }
  void TearDown() override {
    platform::tooltips().hide();
    CloseGate();
    ResetStartup();
    // Let deferred deletions and posted events of this test run before the next one.
    QApplication::processEvents();
  }

  // Shows a widget's window and waits until Qt reports it exposed.
  static void showAndWait(QWidget* w) {
    w->window()->show();
    test_support::runLoopUntil([&] { return w->window()->isVisible(); }, kStateCeiling);
  }
};

}  // namespace wintest
