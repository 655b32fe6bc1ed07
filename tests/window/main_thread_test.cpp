// Every build stops a window, surface or read-back operation that runs off the main thread.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/gui/form.h"
#include "tests/window/window_fixture.h"

namespace {
using namespace wintest;

// Joins before returning, so an operation that captures the caller's locals by reference never
// outlives them.
void onAnotherThread(const std::function<void()>& operation) {
  std::thread worker(operation);
  worker.join();
}

class MainThreadDeathTest : public WindowTest {};

TEST_F(MainThreadDeathTest, WindowOperationsOffTheMainThreadStop) {
  // Must come before the first death check: in this style each check's child process runs the test
  // anew up to that check, instead of going on from a fork of a process that may already have
  // threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  platform::Form form;
  form.setBounds(0, 0, 50, 40);
  const platform::Handle handle = form.handle();
  platform::Bitmap dest(10, 10);
  const struct {
    const char* name;
    std::function<void()> operation;
  } rows[] = {
      {"setBounds", [&] { form.setBounds(0, 0, 60, 40); }},
      {"setText", [&] { form.setText("x"); }},
      {"surface", [&] { form.surface(); }},
      {"repaint", [&] { form.repaint(); }},
      {"findWindow", [&] { platform::findWindow(handle); }},
      {"copyWindowRect", [&] { platform::copyWindowRect(handle, 0, 0, 10, 10, dest, 0, 0); }},
      {"windowPixel", [&] { platform::windowPixel(handle, 1, 1); }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // The operation runs only in the child process, so the form here keeps its width of 50 until
    // the loop below.
    EXPECT_DEATH(onAnotherThread(r.operation), "runs off the main thread");
  }
  // On the main thread the same operations go through.
  for (const auto& r : rows) r.operation();
  // Both values come from the rows just run here: "x" from setText, and 60 from setBounds in place
  // of the initial 50.
  EXPECT_EQ(form.text(), "x");
  EXPECT_EQ(form.width(), 60);
}

}  // namespace
