// Text values fired on a worker thread and handed to the main thread, which copies them: every copy
// shares the one text, so its reference count is changed from both threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <latch>
#include <thread>

#include "platform/core/loop.h"
#include "runtime/runtime.h"
#include "tests/support/probes.h"
#include "tests/support/test_support.h"

using namespace std::chrono_literals;

namespace {

// Passes every value it gets on to the main thread, as the program's worker-thread events reach
// the elements there: a copy of the value travels in the queued call.
class MainThreadHandOff : public TElement {
 public:
  void doPass(TData& v, std::uint16_t) {
    platform::postToMain([this, copy = CopyData(v)]() mutable { FireEvent(onMain, copy); });
  }
  TEventLink onMain;
};

class TextHandOffTest : public probes::GateTest {};

TEST_F(TextHandOffTest, WorkerFiresTheSharedTextWhileTheMainThreadCopiesIt) {
  constexpr int kValues = 20000;
  const ByteString text("Счёт Огни над озером");  // one allocation that every value shares
  MainThreadHandOff handOff;
  probes::Recorder got;
  handOff.onMain = probes::toRecorder(&got);
  // The main thread keeps a few of the copies and drops the others as it goes, so that it both
  // adds and removes references while the worker does the same.
  int handled = 0;
  got.Action = [&](TData&, std::uint16_t) {
    if (++handled % 8 != 0) got.Calls.pop_back();
  };
  std::atomic<int> fired{0};
  std::latch start(2);
  std::thread worker([&] {
    start.arrive_and_wait();
    const TEventLink pass = to<&MainThreadHandOff::doPass>(&handOff);
    for (int i = 0; i < kValues; ++i) {
      FireText(pass, text);
      ++fired;
    }
  });
  start.arrive_and_wait();
  ASSERT_TRUE(test_support::runLoopUntil([&] { return handled == kValues; }, 60s)) << handled << " of " << kValues;
  worker.join();

  EXPECT_EQ(fired.load(), kValues);
  ASSERT_EQ(got.count(), static_cast<std::size_t>(kValues / 8));
  for (const probes::Recorder::Call& c : got.Calls) {
    ASSERT_EQ(c.value.Kind, kString);
    ASSERT_EQ(c.value.Text.data(), text.data()) << "a copy made its own bytes: the text is not shared";
    ASSERT_EQ(c.value.Text.view(), "Счёт Огни над озером");
  }
  got.Calls.clear();
  EXPECT_EQ(text.view(), "Счёт Огни над озером");  // the last references dropped left the text alive
}

}  // namespace
