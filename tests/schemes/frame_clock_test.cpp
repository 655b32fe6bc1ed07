// The frame timer and the hide key driven through their boundaries on the real main loop. Periods
// are proved against reference platform timers running beside them on the same loop, so a stalled
// loop delays both alike; the hide key's events are proved by their order among the key polls.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/timer.h"
#include "platform/gui/keyboard.h"
#include "runtime/runtime.h"
#include "schemes/frame_timer.h"
#include "schemes/hide_key.h"
#include "tests/support/probes.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;
using probes::Recorder;
using probes::Source;
using test_support::kStateCeiling;

// A platform timer that only counts its ticks: the loop's own clock for a period.
struct Reference {
  explicit Reference(int ms) {
    timer.setInterval(ms);
    timer.setOnTick([this] { ++ticks; });
    timer.setEnabled(true);
  }
  platform::Timer timer;
  int ticks = 0;
};

class FrameClockScheme : public TScheme {
 public:
  FrameClockScheme() {
    Clock = make<THIMultiElementEx>(nullptr, this, 0, TClassMultiElementEx_36C3F40::kFace);
    Frames = make<Recorder>("frame");
    SoundSource = make<Source>(IntData(0));
    Clock->onEvent[TClassMultiElementEx_36C3F40::kFrame] = probes::toRecorder(Frames);
    Clock->Data[TClassMultiElementEx_36C3F40::kSoundSource] = to<&Source::Value>(SoundSource);
    Clock->setFactory(MultiFactory<TClassMultiElementEx_36C3F40>);
  }
  TClassMultiElementEx_36C3F40& inner() const {
    return *static_cast<TClassMultiElementEx_36C3F40*>(Clock->Current->Instance);
  }
  void setPeriod(TData period) { probes::send<&THIMultiElementEx::doCall>(*Clock, period); }

  THIMultiElementEx* Clock = nullptr;
  Recorder* Frames = nullptr;
  Source* SoundSource = nullptr;
};

class FrameTimerTest : public probes::GateTest {};

// Frames come with the period in force: as many as a reference timer of that period started at
// the same moment gives (one either way for the two timers' phases).
TEST_F(FrameTimerTest, TicksAtTheStartPeriodAsEmptyFrames) {
  FrameClockScheme s;
  Reference ref(100);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return ref.ticks >= 6; }, kStateCeiling));
  EXPECT_EQ(s.inner().FrameTimer->Timer.interval(), 100);
  EXPECT_NEAR(static_cast<int>(s.Frames->count()), ref.ticks, 1);
  for (const std::string& v : s.Frames->shown()) EXPECT_EQ(v, "empty");
  EXPECT_GT(s.SoundSource->Reads, 0);
}

TEST_F(FrameTimerTest, NoFramesWhileFramesComeFromSound) {
  FrameClockScheme s;
  s.SoundSource->Answer = IntData(1);
  Reference ref(100);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return ref.ticks >= 5; }, kStateCeiling));
  EXPECT_EQ(s.Frames->count(), 0u);
  EXPECT_GE(s.inner().FrameTimer->Timer.tickCount(), 3u);  // the timer itself goes on ticking
  // Back to the timer: frames come again.
  s.SoundSource->Answer = IntData(0);
  EXPECT_TRUE(test_support::runLoopUntil([&] { return s.Frames->count() >= 2; }, kStateCeiling));
}

// A new period starts over at once: the frames keep pace with a reference of the new period
// started together with it; a period of 100 ms left running would give about half as many.
TEST_F(FrameTimerTest, NewPeriodTakesEffectAtOnce) {
  FrameClockScheme s;
  s.setPeriod(IntData(1000));
  test_support::runLoopFor(30ms);
  s.Frames->Calls.clear();
  s.setPeriod(TextData("40"));  // the period edit sends its number; text converts as well
  Reference ref(40);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return ref.ticks >= 12; }, kStateCeiling));
  EXPECT_EQ(s.inner().FrameTimer->Timer.interval(), 40);
  EXPECT_NEAR(static_cast<int>(s.Frames->count()), ref.ticks, 1);
}

// Periods of 0 or below run at the platform timer's minimum period.
TEST_F(FrameTimerTest, PeriodsOfZeroOrBelowRunAtTheTimersMinimum) {
  for (std::int32_t period : {0, -5}) {
    SCOPED_TRACE(period);
    FrameClockScheme s;
    s.setPeriod(IntData(period));
    Reference ref(platform::Timer::kMinimumPeriod);
    ASSERT_TRUE(test_support::runLoopUntil([&] { return ref.ticks >= 20; }, kStateCeiling));
    EXPECT_NEAR(static_cast<int>(s.Frames->count()), ref.ticks, 2);
  }
}

// Presses or releases a key as the program's windows would see it: through the application's
// event filters, which keep the key-state table.
void sendKey(QEvent::Type type, Qt::Key key) {
  QKeyEvent e(type, key, Qt::NoModifier, QString());
  QCoreApplication::sendEvent(QCoreApplication::instance(), &e);
}

class HideKeyScheme : public TScheme {
 public:
  explicit HideKeyScheme(probes::Journal* journal) {
    Hide = make<THIMultiElementEx>(nullptr, this, 0, TClassMultiElementEx_36C3D30::kFace);
    Opacity = make<Recorder>("opacity", journal);
    Hide->onEvent[TClassMultiElementEx_36C3D30::kOpacity] = probes::toRecorder(Opacity);
    Hide->setFactory(MultiFactory<TClassMultiElementEx_36C3D30>);
  }
  TClassMultiElementEx_36C3D30& inner() const {
    return *static_cast<TClassMultiElementEx_36C3D30*>(Hide->Current->Instance);
  }
  THIMultiElementEx* Hide = nullptr;
  Recorder* Opacity = nullptr;
};

class HideKeyTest : public probes::GateTest {
 protected:
  void SetUp() override {
    GateTest::SetUp();
    platform::resetKeyStates();
  }
  void TearDown() override {
    platform::resetKeyStates();
    GateTest::TearDown();
  }
};

// Key up at the first poll, held down over the next three, released before the fifth: the
// switch flips once after each poll that found the key down, 255 first, and each flip comes
// from the one-shot 100 ms delay started by that poll, before the next poll.
TEST_F(HideKeyTest, AKeyHeldDownTogglesOncePerPollAfterTheDelay) {
  probes::Journal journal;
  HideKeyScheme s(&journal);
  TClassMultiElementEx_36C3D30& k = s.inner();
  EXPECT_EQ(k.ToggleDelay->Timer.interval(), 100);
  EXPECT_EQ(k.KeyPoll->Timer.interval(), 1000);

  std::vector<std::uint64_t> pollAtFlip;
  std::vector<std::uint64_t> delayTicksAtFlip;
  s.Opacity->Action = [&](TData&, std::uint16_t) {
    pollAtFlip.push_back(k.KeyPoll->Timer.tickCount());
    delayTicksAtFlip.push_back(k.ToggleDelay->Timer.tickCount());
  };

  ASSERT_TRUE(test_support::runLoopUntil([&] { return k.KeyPoll->Timer.tickCount() >= 1; }, kStateCeiling));
  EXPECT_FALSE(k.ToggleDelay->Timer.enabled());
  sendKey(QEvent::KeyPress, Qt::Key_1);
  for (std::uint64_t poll = 2; poll <= 4; ++poll) {
    ASSERT_TRUE(test_support::runLoopUntil([&] { return k.KeyPoll->Timer.tickCount() >= poll; }, kStateCeiling));
    ASSERT_TRUE(test_support::runLoopUntil([&] { return s.Opacity->count() >= poll - 1; }, kStateCeiling));
  }
  sendKey(QEvent::KeyRelease, Qt::Key_1);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return k.KeyPoll->Timer.tickCount() >= 5; }, kStateCeiling));
  EXPECT_FALSE(k.ToggleDelay->Timer.enabled());  // the fifth poll found the key up

  EXPECT_EQ(s.Opacity->shown(), (std::vector<std::string>{"int 255", "int 0", "int 255"}));
  EXPECT_EQ(pollAtFlip, (std::vector<std::uint64_t>{2, 3, 4}));
  EXPECT_EQ(delayTicksAtFlip, (std::vector<std::uint64_t>{1, 2, 3}));
  EXPECT_EQ(k.HideKey->State, 0);
}

}  // namespace
