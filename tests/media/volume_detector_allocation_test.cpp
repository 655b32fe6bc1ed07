// The recording thread must never fall behind: once warm, a block through the volume detector, and
// the refilling of the block stream the recorder hands on, allocate nothing. This test program
// counts every allocation made while a test holds the counter open.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "elements/media/THIVolumeDetector.h"
#include "runtime/buffer_stream.h"
#include "runtime/runtime.h"
#include "tests/support/counting_new.h"
#include "tests/support/probes.h"

namespace {

// Reads what onSound carries, as a listener would, without keeping anything.
class SoundReader : public TElement {
 public:
  void doRead(TData& v, std::uint16_t) {
    std::uint8_t first[2];
    Bytes += static_cast<long>(v.stream()->read(first, sizeof first));
    ++Sounds;
  }
  long Bytes = 0;
  int Sounds = 0;
};

std::vector<std::uint8_t> block(std::int16_t loud, int at) {
  std::vector<std::uint8_t> out(2048, 0);
  if (at >= 0) {
    out[2 * at] = static_cast<std::uint8_t>(loud & 0xff);
    out[2 * at + 1] = static_cast<std::uint8_t>((loud >> 8) & 0xff);
  }
  return out;
}

TEST(VolumeDetectorAllocation, BlocksOfAnyKindAllocateNothingOnceWarm) {
  OpenGate();
  THIVolumeDetector detector;
  detector.Level = 5000;
  detector.StartCount = 1;
  detector.EndCount = 100;
  SoundReader reader;
  detector.onSound = to<&SoundReader::doRead>(&reader);
  // Quiet blocks, blocks that start a disturbance, blocks inside one that keep it going, blocks that
  // end it, and more than a second of loudness that fills Capture to its limit.
  const std::vector<std::vector<std::uint8_t>> kinds = {block(0, -1), block(9000, 1000), block(-9000, 0),
                                                        block(0, -1), block(-32768, 1023), block(0, -1)};
  std::vector<std::uint8_t> loud(2048);
  for (std::size_t i = 0; i < loud.size(); i += 2) loud[i + 1] = 0x40;  // 16384
  BufferStream stream;
  auto feed = [&](const std::vector<std::uint8_t>& bytes) {
    stream.clear();
    stream.write(bytes.data(), bytes.size());
    stream.seek(0);
    TData v = StreamData(&stream);
    FireEvent(to<&THIVolumeDetector::doAnalyse>(&detector), v);
  };
  const std::vector<std::uint8_t> start = block(9000, 0), quiet = block(0, -1);
  for (const auto& b : kinds) feed(b);  // warm: the block stream has its room
  reader.Sounds = 0;

  long allocations = 0;
  {
    const counting_new::Counting counting;
    for (int round = 0; round < 20; ++round) {
      for (const auto& b : kinds) feed(b);  // two disturbances end
      feed(start);
      for (int i = 0; i < 50; ++i) feed(loud);
      feed(quiet);  // and a third
    }
    allocations = counting.count();
  }
  CloseGate();
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(reader.Sounds, 40 + 20);
  EXPECT_EQ(detector.Capture.size(), 0);
}

}  // namespace
