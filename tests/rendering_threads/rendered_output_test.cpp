// The output without a device: the mixer runs when asked for the next frames and gives every
// playing file's frames, however fast it is asked, and the recording input hears what it mixed,
// block by block. The whole process is switched to it (there is no way back), so these tests share
// a program of their own with the virtual clock's.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/audio/audio.h"
#include "tests/support/audio_pcm.h"

namespace {

namespace audio = platform::audio;

constexpr int kRate = 44100;
// The limiter passes a sum within full scale unchanged, late by its 1 ms window (44 frames at
// 44100 Hz) less one frame.
constexpr std::size_t kLateFrames = 43;

class RenderedOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio::useRenderedOutput();
    ASSERT_TRUE(audio::openOutput(-1, kRate));
  }
  void TearDown() override {
    audio::shutdown();
    std::remove(file.c_str());
  }
  // A file of stereo frames whose left sample counts up and right sample down.
  std::vector<std::int16_t> writeRamp(std::size_t frames) {
    std::vector<std::int16_t> s(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
      s[2 * i] = static_cast<std::int16_t>(i % 20000);
      s[2 * i + 1] = static_cast<std::int16_t>(-static_cast<int>(i % 20000));
    }
    EXPECT_TRUE(test_support::writeFile(file, test_support::makeWav(kRate, 2, s)));
    return s;
  }

  std::string file = "/tmp/mirelvaxto-rendered-" + std::to_string(getpid()) + ".wav";
};

TEST_F(RenderedOutputTest, AFileStreamGivesEveryFrameAtOnceHoweverLargeTheRequest) {
  const std::vector<std::int16_t> ramp = writeRamp(kRate);
  const audio::StreamId stream = audio::createFileStream(file);
  ASSERT_NE(stream, 0u);
  audio::play(stream, true);
  // Far more at once than the stream decodes ahead, then odd pieces, up to the file's end.
  std::vector<std::int16_t> mixed;
  for (const std::size_t frames : {std::size_t{30000}, std::size_t{441}, std::size_t{1}, std::size_t{13658 + kLateFrames}}) {
    std::vector<std::int16_t> piece(frames * 2);
    audio::renderOutput(piece);
    mixed.insert(mixed.end(), piece.begin(), piece.end());
  }
  ASSERT_EQ(mixed.size(), ramp.size() + kLateFrames * 2);
  const std::vector<std::int16_t> heard(mixed.begin() + static_cast<std::ptrdiff_t>(kLateFrames * 2), mixed.end());
  std::size_t first = 0;
  while (first < ramp.size() && heard[first] == ramp[first]) ++first;
  EXPECT_EQ(first, ramp.size()) << "the first sample that differs";
  // Past its end: silence.
  std::vector<std::int16_t> after(2000 * 2, 1);
  audio::renderOutput(after);
  EXPECT_EQ(after, std::vector<std::int16_t>(after.size(), 0));
}

TEST_F(RenderedOutputTest, TheRecordingInputHearsTheMixInWholeBlocks) {
  const std::vector<std::int16_t> ramp = writeRamp(kRate);
  ASSERT_TRUE(audio::openRecording(0));
  std::vector<std::vector<std::int16_t>> blocks;
  ASSERT_NE(audio::startRecording(kRate, 1, [&](std::span<const std::uint8_t> bytes) {
              const auto* s = reinterpret_cast<const std::int16_t*>(bytes.data());
              blocks.emplace_back(s, s + bytes.size() / 2);
              return true;
            }),
            0u);
  const audio::StreamId stream = audio::createFileStream(file);
  ASSERT_NE(stream, 0u);
  audio::play(stream, true);
  std::vector<std::int16_t> mixed;
  for (int i = 0; i < 10; ++i) {  // 10 x 441 frames: four whole blocks of 1024 frames, the rest waits
    std::vector<std::int16_t> piece(441 * 2);
    audio::renderOutput(piece);
    mixed.insert(mixed.end(), piece.begin(), piece.end());
  }
  ASSERT_EQ(blocks.size(), 4u);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    ASSERT_EQ(blocks[b].size(), 1024u);
    for (std::size_t i = 0; i < 1024; ++i) {
      const std::size_t frame = b * 1024 + i;
      ASSERT_EQ(blocks[b][i], (mixed[2 * frame] + mixed[2 * frame + 1]) / 2) << "block " << b << " frame " << i;
    }
  }
}

}  // namespace
