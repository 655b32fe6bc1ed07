// The sound disturbance container driven through its boundary: blocks handed to its detector as
// the recorder hands them on, and once for real from SDL's file-backed recording input.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/loop.h"
#include "runtime/runtime.h"
#include "schemes/sound_disturbances.h"
#include "tests/media/sound_fixtures.h"
#include "tests/support/probes.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;
using probes::Journal;
using probes::Recorder;

std::vector<std::uint8_t> pcm(std::initializer_list<std::pair<std::int16_t, int>> runs) {
  std::vector<std::uint8_t> out;
  for (const auto& [s, n] : runs)
    for (int i = 0; i < n; ++i) {
      out.push_back(static_cast<std::uint8_t>(s & 0xff));
      out.push_back(static_cast<std::uint8_t>((s >> 8) & 0xff));
    }
  return out;
}

// The container as the control window holds it: the counter field and the frame path stood in by
// recorders that also note the thread they ran on.
class DisturbanceScheme : public TScheme {
 public:
  DisturbanceScheme() {
    Sound = make<THIMultiElementEx>(nullptr, this, 0, 2, 0);
    CountText = make<Recorder>("text", &Order);
    Frames = make<Recorder>("frame", &Order);
    const auto onMain = [this](TData&, std::uint16_t) { OnMain = OnMain && platform::isMainThread(); };
    CountText->Action = onMain;
    Frames->Action = onMain;
    Sound->onEvent[0] = probes::toRecorder(CountText);
    Sound->onEvent[1] = probes::toRecorder(Frames);
    Sound->setFactory(MultiFactory<TClassMultiElementEx_1FD8630>);
    Inner = static_cast<TClassMultiElementEx_1FD8630*>(Sound->Current->Instance);
  }
  // One block into the detector, as the recorder hands it on.
  void feed(const std::vector<std::uint8_t>& bytes) {
    Block.clear();
    Block.write(bytes.data(), bytes.size());
    Block.seek(0);
    TData v = StreamData(&Block);
    FireEvent(to<&THIVolumeDetector::doAnalyse>(Inner->Detector), v);
  }
  void listen() { probes::send<&THIMultiElementEx::doCall>(*Sound, TData{}); }
  bool waitIdle() {
    return test_support::runLoopUntil([&] { return !Inner->HandOff->isRunning(); }, 5s);
  }

  THIMultiElementEx* Sound;
  Journal Order;
  Recorder* CountText;
  Recorder* Frames;
  bool OnMain = true;
  TClassMultiElementEx_1FD8630* Inner;
  BufferStream Block;
};

class SoundDisturbancesTest : public probes::GateTest {};

TEST_F(SoundDisturbancesTest, EachEndCountsOnTheWindowThreadTextFirstThenTheFrame) {
  DisturbanceScheme s;
  for (int i = 0; i < 12; ++i) {
    s.feed(pcm({{0, 300}, {5001, 1}}));  // a start at the end of one block
    s.feed(pcm({{0, 100}, {0, 500}}));  // 100 quiet samples end it in the next
    ASSERT_TRUE(test_support::runLoopUntil([&] { return s.Frames->count() == static_cast<std::size_t>(i + 1); }, 5s));
    ASSERT_TRUE(s.waitIdle());
  }
  std::vector<std::string> texts, order;
  for (int i = 1; i <= 12; ++i) {
    texts.push_back("str " + std::to_string(i));  // "1" … "12", nothing in front
    order.push_back("text");
    order.push_back("frame");
  }
  EXPECT_EQ(s.CountText->shown(), texts);
  EXPECT_EQ(s.Order, order);
  EXPECT_EQ(s.Frames->shown(), std::vector<std::string>(12, "empty"));
  EXPECT_TRUE(s.OnMain);
}

TEST_F(SoundDisturbancesTest, NothingLeavesTheContainerOnTheWorkerAndQuietChangesNothing) {
  DisturbanceScheme s;
  s.feed(pcm({{5000, 2000}, {-5000, 48}}));
  s.feed(pcm({{9000, 1}}));
  s.feed(pcm({{0, 100}}));
  // The worker steps the counter 5 ms later, but the events wait for the window thread's loop.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(s.CountText->count(), 0u);
  EXPECT_EQ(s.Frames->count(), 0u);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return s.Frames->count() == 1; }, 5s));
  EXPECT_EQ(s.CountText->shown(), std::vector<std::string>{"str 1"});
}

TEST_F(SoundDisturbancesTest, AnEndWithinTheHandOffsPauseIsDropped) {
  // The second end must come within the 5 ms pause; a stalled test thread (a loaded machine, a
  // sanitizer) may miss it, and then the round is tried again.
  for (int attempt = 0; attempt < 50; ++attempt) {
    DisturbanceScheme s;
    s.feed(pcm({{9000, 1}}));
    const auto firstEnd = std::chrono::steady_clock::now();
    s.feed(pcm({{0, 100}, {-32768, 1}}));  // the first ends; the most negative sample starts another
    s.feed(pcm({{0, 100}}));               // which ends while the first hand-off still sleeps
    if (std::chrono::steady_clock::now() - firstEnd > 3ms) continue;
    ASSERT_TRUE(test_support::runLoopUntil([&] { return s.Frames->count() == 1; }, 5s));
    ASSERT_TRUE(s.waitIdle());
    test_support::runLoopFor(50ms);
    EXPECT_EQ(s.CountText->shown(), std::vector<std::string>{"str 1"});
    EXPECT_EQ(s.Frames->count(), 1u);
    // The next one after the pause counts again.
    s.feed(pcm({{9000, 1}}));
    s.feed(pcm({{0, 100}}));
    ASSERT_TRUE(test_support::runLoopUntil([&] { return s.Frames->count() == 2; }, 5s));
    EXPECT_EQ(s.CountText->last().Text.str(), "2");
    return;
  }
  FAIL() << "no attempt fed the two ends within 3 ms";
}

TEST_F(SoundDisturbancesTest, QueuedEventsOfAGoneContainerAreDropped) {
  Recorder text;
  {
    DisturbanceScheme s;
    s.Sound->onEvent[0] = probes::toRecorder(&text);
    s.feed(pcm({{9000, 1}}));
    s.feed(pcm({{0, 100}}));
    // The worker ends after queueing; the loop does not run meanwhile, so the events wait.
    while (s.Inner->HandOff->isRunning()) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(text.count(), 0u);
  }
  test_support::runLoopFor(50ms);
  EXPECT_EQ(text.count(), 0u);
}

// For real: SDL's disk driver reads the recording input from a file of crafted samples, at the
// pace of real time, and the container counts what it finds there.
TEST_F(SoundDisturbancesTest, CountsTheDisturbancesOfTheRecordingInput) {
  sound_fixtures::ScopedTmpdir dir;
  const std::string input = dir.path() + "/input.raw";
  {
    // Three loud bursts, each longer than a block so that a start never hides its end in the
    // unscanned rest of its block, then a tenth of a second of quiet; noise within the level
    // everywhere else, and -32768 as the loud sample of the last one.
    std::vector<std::uint8_t> bytes = pcm({{100, 4410}});
    for (std::int16_t loud : {std::int16_t(6000), std::int16_t(-20000), std::int16_t(-32768)}) {
      const auto burst = pcm({{loud, 3000}, {-5000, 2}, {5000, 4408}});
      bytes.insert(bytes.end(), burst.begin(), burst.end());
    }
    const auto tail = pcm({{0, 44100}});
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
  }
  setenv("SDL_DISKAUDIOFILEIN", input.c_str(), 1);
  setenv("SDL_DISKAUDIOFILE", (dir.path() + "/output.raw").c_str(), 1);
  ASSERT_TRUE(platform::audio::openRecording(0)) << platform::audio::lastError();
  {
    DisturbanceScheme s;
    s.listen();
    ASSERT_TRUE(test_support::runLoopUntil([&] { return s.Frames->count() == 3; }, 10s)) << s.Frames->count();
    test_support::runLoopFor(300ms);  // nothing more comes from the quiet tail
    EXPECT_EQ(s.CountText->shown(), (std::vector<std::string>{"str 1", "str 2", "str 3"}));
    EXPECT_EQ(s.Frames->count(), 3u);
    EXPECT_TRUE(s.OnMain);
  }
  platform::audio::shutdown();
}

}  // namespace
