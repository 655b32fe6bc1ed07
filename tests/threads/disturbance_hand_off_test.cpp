// The sound disturbance container's hand-off under a real recording thread: blocks fed from a
// thread of their own, the counter stepped on the hand-off workers, the events run on the main
// thread while it keeps working. Runs under ThreadSanitizer with the other threaded tests.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/loop.h"
#include "runtime/buffer_stream.h"
#include "runtime/runtime.h"
#include "schemes/sound_disturbances.h"
#include "tests/support/probes.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;
using probes::Recorder;
using test_support::kStateCeiling;

std::vector<std::uint8_t> pcm(std::int16_t s, int n) {
  std::vector<std::uint8_t> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(static_cast<std::uint8_t>(s & 0xff));
    out.push_back(static_cast<std::uint8_t>((s >> 8) & 0xff));
  }
  return out;
}

class HandOffScheme : public TScheme {
 public:
  HandOffScheme() {
    Sound = make<THIMultiElementEx>(nullptr, this, 0, TClassMultiElementEx_1FD8630::kFace);
    Events = make<Recorder>("events");
    Sound->onEvent[TClassMultiElementEx_1FD8630::kCountText] = probes::toRecorder(Events, TClassMultiElementEx_1FD8630::kCountText);
    Sound->onEvent[TClassMultiElementEx_1FD8630::kDisturbance] = probes::toRecorder(Events, TClassMultiElementEx_1FD8630::kDisturbance);
    Events->Action = [this](TData&, std::uint16_t) { OnMain = OnMain && platform::isMainThread(); };
    Sound->setFactory(MultiFactory<TClassMultiElementEx_1FD8630>);
    Inner = static_cast<TClassMultiElementEx_1FD8630*>(Sound->Current->Instance);
  }
  THIMultiElementEx* Sound;
  Recorder* Events;
  bool OnMain = true;
  TClassMultiElementEx_1FD8630* Inner;
};

class DisturbanceHandOffTest : public probes::GateTest {};

TEST_F(DisturbanceHandOffTest, EventsReachTheMainThreadInOrderAndEndsWithinThePauseAreDropped) {
  constexpr int kCounted = 25;  // rounds
  HandOffScheme s;
  // The recording thread: each round ends one disturbance, then at once starts and ends a second
  // one, which falls into the first one's hand-off pause and is dropped; then it waits for the
  // hand-off to be over before the next round.
  std::atomic<bool> done{false};
  int certainDrops = 0;  // second ends that surely came within the first one's 5 ms pause
  std::thread recording([&] {
    BufferStream block;
    const TEventLink analyse = to<&THIVolumeDetector::doAnalyse>(s.Inner->Detector);
    auto feed = [&](const std::vector<std::uint8_t>& bytes) {
      block.clear();
      block.write(bytes.data(), bytes.size());
      block.seek(0);
      TData v = StreamData(&block);
      FireEvent(analyse, v);
    };
    const auto loud = pcm(12000, 1), quiet = pcm(0, 100);
    for (int i = 0; i < kCounted; ++i) {
      feed(loud);
      const auto firstEnd = std::chrono::steady_clock::now();
      feed(quiet);
      feed(loud);
      feed(quiet);
      if (std::chrono::steady_clock::now() - firstEnd < 3ms) ++certainDrops;
      while (s.Inner->HandOff->isRunning()) std::this_thread::sleep_for(1ms);
    }
    done = true;
  });
  // Meanwhile the main thread runs its loop and does its own work with the values it got.
  ASSERT_TRUE(test_support::runLoopUntil([&] { return done.load(); }, 60s));
  recording.join();
  test_support::runLoopFor(50ms);

  // Every round counts its first end; its second counts only when a stalled thread let the pause
  // pass first, which the timing above rules out for most rounds.
  const std::size_t counted = s.Events->count() / 2;
  EXPECT_EQ(s.Events->count() % 2, 0u);
  EXPECT_GE(counted, static_cast<std::size_t>(kCounted));
  EXPECT_LE(counted, static_cast<std::size_t>(2 * kCounted - certainDrops));
  EXPECT_GT(certainDrops, 0);
  for (std::size_t i = 0; i < counted; ++i) {
    const Recorder::Call& text = s.Events->Calls[2 * i];
    const Recorder::Call& frame = s.Events->Calls[2 * i + 1];
    EXPECT_EQ(text.index, 0);
    EXPECT_EQ(text.value.Text.str(), std::to_string(i + 1));
    EXPECT_EQ(frame.index, 1);
    EXPECT_EQ(frame.value.Kind, kNone);
  }
  EXPECT_TRUE(s.OnMain);
}

TEST_F(DisturbanceHandOffTest, TheContainerGoesWhileBlocksAndHandOffsAreUnderWay) {
  // Destroying the scheme stops the hand-off worker before what it feeds goes; queued events are
  // dropped. The recording thread here stops feeding first, as the recorder's end makes it do.
  // The container's two events go to a recorder outside the scheme: what reached it before the
  // scheme went is whole and in order, and nothing reaches it afterwards.
  constexpr int kRounds = 6;
  std::size_t delivered = 0;  // events received before the schemes went, over all rounds
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    Recorder events("outside");
    auto s = std::make_unique<HandOffScheme>();
    s->Sound->onEvent[TClassMultiElementEx_1FD8630::kCountText] = probes::toRecorder(&events, TClassMultiElementEx_1FD8630::kCountText);
    s->Sound->onEvent[TClassMultiElementEx_1FD8630::kDisturbance] = probes::toRecorder(&events, TClassMultiElementEx_1FD8630::kDisturbance);
    std::atomic<bool> done{false};
    std::thread recording([&] {
      BufferStream block;
      const TEventLink analyse = to<&THIVolumeDetector::doAnalyse>(s->Inner->Detector);
      for (int i = 0; i < 3; ++i) {
        for (const auto& bytes : {pcm(12000, 1), pcm(0, 100)}) {
          block.clear();
          block.write(bytes.data(), bytes.size());
          block.seek(0);
          TData v = StreamData(&block);
          FireEvent(analyse, v);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * round));
      }
      done = true;
    });
    // The main thread takes what is queued while the blocks come.
    ASSERT_TRUE(test_support::runLoopUntil([&] { return done.load(); }, kStateCeiling));
    recording.join();
    if (round == kRounds - 1) {
      // The last round waits for one disturbance to be through, so that some surely are.
      ASSERT_TRUE(test_support::runLoopUntil([&] { return events.count() >= 2; }, kStateCeiling));
    } else {
      test_support::runLoopFor(std::chrono::milliseconds(round));  // perhaps mid-pause, perhaps after
    }
    const std::size_t before = events.count();
    s.reset();
    test_support::runLoopFor(50ms);
    EXPECT_EQ(events.count(), before) << "nothing arrives after the container has gone";
    // Text then frame for each disturbance that got through, counted from 1; at most three.
    EXPECT_LE(before, 6u);
    for (std::size_t i = 0; i < before; ++i) {
      const Recorder::Call& call = events.Calls[i];
      EXPECT_EQ(call.index, i % 2) << "event " << i;
      if (i % 2 == 0) EXPECT_EQ(call.value.Text.str(), std::to_string(i / 2 + 1));
      else EXPECT_EQ(call.value.Kind, kNone);
    }
    delivered += before;
  }
  EXPECT_GE(delivered, 2u);
}

}  // namespace
