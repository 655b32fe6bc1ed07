#pragma once
// Shared set-up of the window tests: a clean start-up list, an open gate, scripted dialogs, and a
// recorder element that keeps every value an event brings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/keyboard.h"
#include "platform/tooltips.h"
#include "platform/window_qt.h"
#include "runtime/runtime.h"
#include "tests/support/test_support.h"

namespace wintest {

using namespace std::chrono_literals;

struct Got {
  std::uint8_t kind;
  std::int32_t n;
  std::string text;
};

class Recorder : public TElement {
 public:
  void doIn(TData& v, std::uint16_t) { got.push_back({v.Kind, v.Int, v.Text.str()}); }
  // Records the gate's state when the event came.
  void doGate(TData&, std::uint16_t) { gateOpen.push_back(IsGateOpen()); }
  std::vector<Got> got;
  std::vector<bool> gateOpen;

  std::vector<std::int32_t> ints() const {
    std::vector<std::int32_t> out;
    for (const Got& g : got) out.push_back(g.n);
    return out;
  }
};

// Answers a data read with a set value.
class Source : public TElement {
 public:
  explicit Source(TData v = TData{}) : answer(v) {}
  void Value(TData& dest, std::uint16_t) { dest = answer; }
  TData answer;
};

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
    test_support::runLoopUntil([&] { return w->window()->isVisible(); }, 2000ms);
  }
};

}  // namespace wintest
