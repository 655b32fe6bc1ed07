// The volume detector fed with crafted blocks of samples, as the recorder hands them on, and on
// random signals block by block against a plain reference of the detection rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "elements/media/THIVolumeDetector.h"
#include "runtime/buffer_stream.h"
#include "runtime/runtime.h"
#include "tests/support/probes.h"

namespace {

using Samples = std::vector<std::int16_t>;
using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const Samples& samples) {
  Bytes out;
  for (std::int16_t s : samples) {
    out.push_back(static_cast<std::uint8_t>(s & 0xff));
    out.push_back(static_cast<std::uint8_t>((s >> 8) & 0xff));
  }
  return out;
}

Samples repeat(std::int16_t s, std::size_t n) { return Samples(n, s); }
Samples join(std::initializer_list<Samples> parts) {
  Samples out;
  for (const Samples& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The detector as the disturbance container sets it, with a recorder of what onSound carries:
// the bytes of Capture from its position, read during the event.
class Detection {
 public:
  Detection() {
    Detector.Level = 5000;
    Detector.StartCount = 1;
    Detector.EndCount = 100;
    Sound.Action = [this](TData& v, std::uint16_t) {
      Bytes got(static_cast<std::size_t>(v.stream()->size() - v.stream()->position()));
      v.stream()->read(got.data(), got.size());
      Captures.push_back(got);
      EndedIn.push_back(blocks_);
    };
    Detector.onSound = probes::toRecorder(&Sound);
  }
  // One block, handed on as the recorder does: a stream that comes with the event.
  void feed(const Bytes& block) {
    ++blocks_;
    Block.clear();
    Block.write(block.data(), block.size());
    Block.seek(0);
    probes::send<&THIVolumeDetector::doAnalyse>(Detector, StreamData(&Block));
  }
  void feed(const Samples& block) { feed(bytesOf(block)); }

  THIVolumeDetector Detector;
  probes::Recorder Sound{"sound"};
  BufferStream Block;
  std::vector<Bytes> Captures;
  std::vector<int> EndedIn;  // the block (counted from 1) during which each disturbance ended

 private:
  int blocks_ = 0;
};

class VolumeDetectorTest : public probes::GateTest {};

struct EdgeCase {
  std::string name;
  std::vector<Samples> blocks;
  std::vector<int> endedIn;  // blocks in which a disturbance ends
};

TEST_F(VolumeDetectorTest, EdgeCasesOfStartAndEnd) {
  const std::vector<EdgeCase> cases = {
      {"all quiet, the level itself included", {join({repeat(5000, 300), repeat(-5000, 300), repeat(0, 424)})}, {}},
      // A start leaves the rest of its block unscanned: the quiet samples that end a disturbance
      // are counted from the next block on.
      {"one loud sample ending a block, then 100 quiet ones", {join({repeat(0, 50), repeat(5001, 1)}), repeat(0, 100)}, {2}},
      {"one loud sample, then only 99 quiet ones", {repeat(5001, 1), repeat(0, 99)}, {}},
      {"negative loudness counts by magnitude", {repeat(-5001, 1), repeat(-5000, 100)}, {2}},
      {"-32768 counts as loud", {repeat(-32768, 1), repeat(0, 100)}, {2}},
      {"99 quiet at a block's end and 1 at the next one's start",
       {repeat(20000, 1), join({repeat(9000, 5), repeat(0, 99)}), join({repeat(0, 1), repeat(9000, 50)})},
       {3}},
      {"a loud sample within the quiet run starts the count over",
       {repeat(6000, 1), join({repeat(0, 99), repeat(6000, 1), repeat(0, 99)}), repeat(0, 1)},
       {3}},
      {"the rest of the starting block is not scanned",
       {join({repeat(9000, 1), repeat(0, 100), repeat(9000, 1), repeat(0, 200)})},
       {}},
      {"an end, then a new start in the same block, ended by the next",
       {repeat(9000, 1), join({repeat(0, 100), repeat(9000, 1), repeat(0, 100)}), repeat(0, 100)},
       {2, 3}},
      {"loud without pause never ends", {repeat(32767, 1024), repeat(-32767, 1024), repeat(8000, 1024)}, {}},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Detection d;
    for (const Samples& block : c.blocks) d.feed(block);
    EXPECT_EQ(d.EndedIn, c.endedIn);
  }
}

TEST_F(VolumeDetectorTest, QuietBlocksChangeNothing) {
  Detection d;
  d.feed(join({repeat(5000, 512), repeat(-5000, 512)}));
  EXPECT_EQ(d.Detector.Active, 0);
  EXPECT_EQ(d.Detector.Run, 0);
  EXPECT_EQ(d.Detector.Capture.size(), 0);
  EXPECT_EQ(d.Sound.count(), 0u);
}

TEST_F(VolumeDetectorTest, CaptureHoldsTheSamplesAfterTheStartUpToTheEndOfTheEndingBlock) {
  Detection d;
  const Samples first = join({repeat(0, 5), repeat(7000, 1), repeat(3, 40)});
  const Samples second = join({repeat(4, 100), repeat(5, 30)});  // the end falls at the 100th sample
  d.feed(first);
  d.feed(second);
  ASSERT_EQ(d.Captures.size(), 1u);
  const Bytes want = bytesOf(join({repeat(3, 40), second}));
  EXPECT_EQ(d.Captures[0], want);
  EXPECT_EQ(d.Detector.Capture.size(), 0) << "emptied after the handlers";
  EXPECT_EQ(d.Detector.Active, 0);
}

TEST_F(VolumeDetectorTest, TheBlockMayComeThroughTheStreamPointAndNoStreamDoesNothing) {
  Detection d;
  BufferStream linked;
  const Bytes bytes = bytesOf(repeat(0, 100));
  linked.write(bytes.data(), bytes.size());
  // A value that is no stream changes nothing.
  probes::send<&THIVolumeDetector::doAnalyse>(d.Detector, IntData(7));
  EXPECT_EQ(d.Detector.Active, 0);
  d.feed(repeat(7000, 1));
  ASSERT_EQ(d.Detector.Active, 1);

  class Linked : public TElement {
   public:
    void Value(TData& dest, std::uint16_t) { dest = StreamData(Block); }
    platform::Stream* Block = nullptr;
  } source;
  source.Block = &linked;
  d.Detector.Stream = to<&Linked::Value>(&source);
  probes::send<&THIVolumeDetector::doAnalyse>(d.Detector, EmptyData());
  EXPECT_EQ(d.Sound.count(), 1u);
}

TEST_F(VolumeDetectorTest, ATrailingOddByteIsNoSample) {
  Detection d;
  d.feed(repeat(7000, 1));
  Bytes block = bytesOf(repeat(0, 99));
  block.push_back(0x00);  // would make a quiet sample with a next byte, but is alone
  d.feed(block);
  EXPECT_EQ(d.Sound.count(), 0u);
  EXPECT_EQ(d.Detector.Run, 99);
}

TEST_F(VolumeDetectorTest, BlocksLargerThanOneReadAreScannedWhole) {
  // 10000 samples in one block: the end lies far beyond the first few kilobytes.
  Detection d;
  d.feed(join({repeat(0, 7000), repeat(-12000, 1), repeat(1, 2998), repeat(1, 1)}));
  EXPECT_EQ(d.Sound.count(), 0u) << "the rest of the starting block is not scanned";
  d.feed(repeat(0, 100));
  ASSERT_EQ(d.Captures.size(), 1u);
  EXPECT_EQ(d.Captures[0], bytesOf(join({repeat(1, 2999), repeat(0, 100)})));
}

TEST_F(VolumeDetectorTest, CaptureKeepsAtMostOneSecondOfALoudSignalThatNeverFallsQuiet) {
  Detection d;
  for (int block = 0; block < 500; ++block) d.feed(repeat(static_cast<std::int16_t>(block % 2 ? 9000 : -9000), 1024));
  EXPECT_EQ(d.Detector.Capture.size(), static_cast<std::int64_t>(THIVolumeDetector::kCaptureLimit));
  d.feed(repeat(0, 100));
  ASSERT_EQ(d.Captures.size(), 1u);
  ASSERT_EQ(d.Captures[0].size(), THIVolumeDetector::kCaptureLimit);
  // The first second is kept: it begins right after the starting sample.
  EXPECT_EQ(d.Captures[0][0], 0xD8);  // the low byte of -9000 (0xDCD8), the first block's second sample
  EXPECT_EQ(d.Captures[0][1023 * 2], 0x28);  // 9000 (0x2328), the second block's first
}

// The detection rules written plainly, sample by sample over a whole copied block, with a Capture
// that is cut to its limit only when it is looked at.
struct Reference {
  int level = 5000, startCount = 1, endCount = 100;
  bool active = false;
  int run = 0;
  Bytes capture;
  std::vector<Bytes> captures;

  void analyse(const Bytes& block) {
    if (active) capture.insert(capture.end(), block.begin(), block.end());
    for (std::size_t i = 0; i + 1 < block.size(); i += 2) {
      const int s = static_cast<std::int16_t>(block[i] | block[i + 1] << 8);
      const int m = std::abs(s);
      if (m > level) {
        if (!active) {
          if (++run >= startCount) {
            capture.insert(capture.end(), block.begin() + static_cast<std::ptrdiff_t>(i + 2), block.end());
            active = true;
            run = 0;
            return;
          }
        } else {
          run = 0;
        }
      } else if (active && ++run >= endCount) {
        captures.push_back(Bytes(capture.begin(), capture.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                         capture.size(), THIVolumeDetector::kCaptureLimit))));
        capture.clear();
        run = 0;
        active = false;
      }
    }
  }
};

TEST_F(VolumeDetectorTest, RandomSignalsMatchThePlainRulesBlockByBlock) {
  std::mt19937 random(20261215);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Detection d;
    Reference ref;
    // Settings other than the program's too: several loud samples to start, short quiet ends.
    d.Detector.StartCount = ref.startCount = 1 + round % 3;
    d.Detector.EndCount = ref.endCount = round % 4 == 3 ? 7 : 100;
    d.Detector.Level = ref.level = round % 5 == 4 ? 0 : 5000;
    std::uniform_int_distribution<int> blockSize(0, 3000);
    std::uniform_int_distribution<int> stretch(1, 400);
    std::uniform_int_distribution<int> loud(-32768, 32767);
    std::uniform_int_distribution<int> quiet(-5000, 5000);
    std::bernoulli_distribution loudStretch(0.3);
    bool isLoud = false;
    int left = 0;
    for (int b = 0; b < 60; ++b) {
      Samples block(static_cast<std::size_t>(blockSize(random)));
      for (std::int16_t& s : block) {
        if (left-- <= 0) {
          isLoud = loudStretch(random);
          left = stretch(random);
        }
        s = static_cast<std::int16_t>(isLoud ? loud(random) : quiet(random));
      }
      Bytes bytes = bytesOf(block);
      if (b % 17 == 5) bytes.push_back(0x7f);  // now and then a trailing odd byte
      d.feed(bytes);
      ref.analyse(bytes);
      ASSERT_EQ(d.Detector.Active, ref.active ? 1 : 0) << "block " << b;
      ASSERT_EQ(d.Detector.Run, ref.run) << "block " << b;
      ASSERT_EQ(d.Captures, ref.captures) << "block " << b;
      ASSERT_EQ(d.Detector.Capture.size(),
                static_cast<std::int64_t>(std::min(ref.capture.size(), THIVolumeDetector::kCaptureLimit)));
    }
  }
}

}  // namespace
