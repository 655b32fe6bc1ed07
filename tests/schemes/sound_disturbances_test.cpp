// The sound disturbance container driven through its boundary: blocks handed to its detector as
// the recorder hands them on, and once for real from SDL's file-backed recording input.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/loop.h"
#include "runtime/runtime.h"
#include "schemes/sound_disturbances.h"
#include "tests/media/sound_fixtures.h"
#include "tests/support/audio_pcm.h"
#include "tests/support/probes.h"
#include "tests/support/test_support.h"

namespace {

using namespace std::chrono_literals;
using probes::Journal;
using probes::Recorder;
using test_support::kStateCeiling;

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
    Sound = make<THIMultiElementEx>(nullptr, this, 0, TClassMultiElementEx_1FD8630::kFace);
    CountText = make<Recorder>("text", &Order);
    Frames = make<Recorder>("frame", &Order);
    const auto onMain = [this](TData&, std::uint16_t) { OnMain = OnMain && platform::isMainThread(); };
    CountText->Action = onMain;
    Frames->Action = onMain;
    Sound->onEvent[TClassMultiElementEx_1FD8630::kCountText] = probes::toRecorder(CountText);
    Sound->onEvent[TClassMultiElementEx_1FD8630::kDisturbance] = probes::toRecorder(Frames);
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
    return test_support::runLoopUntil([&] { return !Inner->HandOff->isRunning(); }, kStateCeiling);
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
    ASSERT_TRUE(test_support::runLoopUntil([&] { return s.Frames->count() == static_cast<std::size_t>(i + 1); }, kStateCeiling));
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
  // The worker steps the counter 5 ms later and ends, but the events wait for the window thread's loop.
  ASSERT_TRUE(test_support::waitWithoutLoop([&] { return !s.Inner->HandOff->isRunning(); }));
  EXPECT_EQ(s.CountText->count(), 0u);
  EXPECT_EQ(s.Frames->count(), 0u);
  ASSERT_TRUE(test_support::runLoopUntil([&] { return s.Frames->count() == 1; }, kStateCeiling));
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
    ASSERT_TRUE(test_support::runLoopUntil([&] { return s.Frames->count() == 1; }, kStateCeiling));
    ASSERT_TRUE(s.waitIdle());
    test_support::runLoopFor(50ms);
    EXPECT_EQ(s.CountText->shown(), std::vector<std::string>{"str 1"});
    EXPECT_EQ(s.Frames->count(), 1u);
    // The next one after the pause counts again.
    s.feed(pcm({{9000, 1}}));
    s.feed(pcm({{0, 100}}));
    ASSERT_TRUE(test_support::runLoopUntil([&] { return s.Frames->count() == 2; }, kStateCeiling));
    EXPECT_EQ(s.CountText->last().Text.str(), "2");
    return;
  }
  FAIL() << "no attempt fed the two ends within 3 ms";
}

TEST_F(SoundDisturbancesTest, QueuedEventsOfAGoneContainerAreDropped) {
  Recorder text;
  {
    DisturbanceScheme s;
    s.Sound->onEvent[TClassMultiElementEx_1FD8630::kCountText] = probes::toRecorder(&text);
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
    ASSERT_TRUE(test_support::runLoopUntil([&] { return s.Frames->count() == 3; }, kStateCeiling)) << s.Frames->count();
    test_support::runLoopFor(300ms);  // nothing more comes from the quiet tail
    EXPECT_EQ(s.CountText->shown(), (std::vector<std::string>{"str 1", "str 2", "str 3"}));
    EXPECT_EQ(s.Frames->count(), 3u);
    EXPECT_TRUE(s.OnMain);
  }
  platform::audio::shutdown();
}

// The same edges of detection, this time through the real recording input: crafted samples in
// the disk driver's input file, recorded by SDL block by block, detected, handed off and counted.

// Samples per recorded block: what the recording input asks SDL for (1024 frames of one channel).
constexpr std::size_t kBlockSamples = 1024;
using Samples = std::vector<std::int16_t>;
using Clock = std::chrono::steady_clock;

// Recorded blocks, each given as runs of (sample, count) and filled up with silence to its end.
Samples blocks(std::initializer_list<std::initializer_list<std::pair<std::int16_t, int>>> list) {
  Samples out;
  for (const auto& runs : list) {
    const std::size_t start = out.size();
    for (const auto& [s, n] : runs) out.insert(out.end(), static_cast<std::size_t>(n), s);
    EXPECT_LE(out.size() - start, kBlockSamples);
    out.resize(start + kBlockSamples, 0);
  }
  return out;
}

// Stands in the wire from the recorder to the detector: counts the blocks, notes one of another
// size, and passes each on. Runs on the recording thread.
class BlockTap : public TElement {
 public:
  void doBlock(TData& v, std::uint16_t) {
    if (!v.stream() || v.stream()->size() != kBlockSamples * 2) OddBlock = true;
    ++Blocks;  // before the detector: an end found in this block sees its number
    FireEvent(Next, v);
  }
  TEventLink Next;
  std::atomic<std::size_t> Blocks{0};
  std::atomic<bool> OddBlock{false};
};

// Stands in the wire from the detector to the hand-off: notes each end, in which block (from 0) it
// was found, whether a hand-off worker was still running when it came, and the times just before
// and just after it was passed on. Runs on the recording thread; read under the lock.
class EndTap : public TElement {
 public:
  struct End {
    std::size_t block;
    bool handOffBusy;
    Clock::time_point before, after;
  };
  explicit EndTap(const BlockTap& blocks) : blocks_(blocks) {}
  void doEnd(TData& v, std::uint16_t) {
    End e{blocks_.Blocks - 1, HandOff->isRunning(), Clock::now(), {}};
    FireEvent(Next, v);
    e.after = Clock::now();
    std::lock_guard lock(mutex_);
    ends_.push_back(e);
  }
  std::vector<End> ends() const {
    std::lock_guard lock(mutex_);
    return ends_;
  }
  TEventLink Next;
  THIThread* HandOff = nullptr;

 private:
  const BlockTap& blocks_;
  mutable std::mutex mutex_;
  std::vector<End> ends_;
};

// What came of recording one input file.
struct RecordedInput {
  std::vector<std::string> texts;  // what the counter field received
  std::size_t frames = 0;
  std::vector<EndTap::End> ends;
  bool onMain = false;
};

// Records `input` from SDL's disk driver (a delay per block in ms, -1: real-time pace) until the
// whole file and two blocks of the silence after it have gone through the detector, then lets the
// hand-off finish and the window thread take what it queued.
void recordInput(const Samples& input, int delayMs, RecordedInput& out) {
  test_support::DiskAudio disk(delayMs);
  std::vector<std::uint8_t> bytes;
  for (std::int16_t s : input) {
    bytes.push_back(static_cast<std::uint8_t>(s & 0xff));
    bytes.push_back(static_cast<std::uint8_t>((s >> 8) & 0xff));
  }
  ASSERT_TRUE(test_support::writeFile(disk.input(), bytes));
  ASSERT_TRUE(platform::audio::openRecording(0)) << platform::audio::lastError();
  {
    // The taps outlive the scheme, whose recorder ends the delivery when it goes.
    BlockTap blockTap;
    EndTap endTap(blockTap);
    DisturbanceScheme s;
    endTap.HandOff = s.Inner->HandOff;
    blockTap.Next = to<&THIVolumeDetector::doAnalyse>(s.Inner->Detector);
    endTap.Next = to<&THIThread::doRun>(s.Inner->HandOff);
    s.Inner->Recorder->onBlock = to<&BlockTap::doBlock>(&blockTap);
    s.Inner->Detector->onSound = to<&EndTap::doEnd>(&endTap);
    s.listen();
    const std::size_t fileBlocks = input.size() / kBlockSamples;
    EXPECT_TRUE(test_support::runLoopUntil([&] { return blockTap.Blocks >= fileBlocks + 2; }, kStateCeiling)) << blockTap.Blocks;
    EXPECT_TRUE(s.waitIdle());
    test_support::runLoopFor(100ms);
    EXPECT_FALSE(blockTap.OddBlock) << "every recorded block holds " << kBlockSamples << " samples";
    for (const auto& call : s.CountText->Calls) out.texts.push_back(call.value.Text.str());
    out.frames = s.Frames->count();
    out.ends = endTap.ends();
    out.onMain = s.OnMain;
  }
  platform::audio::shutdown();
}

TEST_F(SoundDisturbancesTest, EdgesOfDetectionThroughTheRecordingInput) {
  // An end the hand-off takes (kept) or drops because the worker of an earlier one still sleeps.
  struct ExpectedEnd {
    std::size_t block;
    bool kept;
  };
  struct Row {
    std::string name;
    int delayMs;  // per recorded block; -1: real-time pace
    Samples input;
    std::vector<ExpectedEnd> ends;
    std::vector<std::string> texts;
  };
  const std::vector<Row> rows = {
      {"all quiet input changes nothing", -1,
       blocks({{{5000, 300}, {-5000, 300}, {4999, 200}, {-4999, 200}}, {{-5000, 1024}}, {{3000, 512}, {-3000, 512}}}),
       {}, {}},
      {"one sample of 5001, then 100 quiet ones at the level, count one", -1,
       blocks({{{0, 1023}, {5001, 1}}, {{5000, 50}, {-5000, 50}}}), {{1, true}}, {"1"}},
      // The quiet run carries over: the 100th quiet sample, first of block 2, ends the disturbance
      // there, so the loud sample after it starts the next one (found in the silence after the
      // file). Were the run to restart with each block, that loud sample would only reset it.
      {"99 quiet samples ending a block and one starting the next end it in the next", -1,
       blocks({{{0, 1023}, {9000, 1}}, {{-7000, 925}, {0, 99}}, {{0, 1}, {7000, 1}}}), {{2, true}, {3, true}},
       {"1", "2"}},
      // Blocks a millisecond apart: the second end comes while the first one's hand-off sleeps.
      {"two ends within the hand-off's 5 ms count once", 1,
       blocks({{{0, 1023}, {9000, 1}}, {{0, 100}, {12000, 1}}, {{0, 100}}}), {{1, true}, {2, false}}, {"1"}},
      {"-32768 is loud", -1, blocks({{{0, 1023}, {-32768, 1}}, {}}), {{1, true}}, {"1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A kept end needs the previous hand-off over, a dropped one to come within 5 ms of the start
    // of the hand-off that is under way; a round in which a stalled thread broke either is run
    // again.
    RecordedInput got;
    bool timely = false;
    for (int attempt = 0; attempt < 5 && !timely; ++attempt) {
      got = RecordedInput{};
      recordInput(row.input, row.delayMs, got);
      ASSERT_FALSE(HasFatalFailure());
      if (got.ends.size() != row.ends.size()) break;  // not a matter of timing
      timely = true;
      Clock::time_point handOffStart{};
      for (std::size_t i = 0; i < row.ends.size(); ++i) {
        if (row.ends[i].kept) {
          timely = timely && !got.ends[i].handOffBusy;
          handOffStart = got.ends[i].before;
        } else {
          timely = timely && got.ends[i].after - handOffStart < 5ms;
        }
      }
    }
    std::vector<std::size_t> endBlocks, expectedEndBlocks;
    for (const EndTap::End& e : got.ends) endBlocks.push_back(e.block);
    for (const ExpectedEnd& e : row.ends) expectedEndBlocks.push_back(e.block);
    EXPECT_EQ(endBlocks, expectedEndBlocks) << "the blocks in which disturbances end";
    EXPECT_TRUE(timely || endBlocks.size() != expectedEndBlocks.size()) << "no round kept to the timing the row needs";
    EXPECT_EQ(got.texts, row.texts);
    EXPECT_EQ(got.frames, row.texts.size());
    EXPECT_TRUE(got.onMain);
  }
}

}  // namespace
