// The built-in track (STREAM0): an MP3 of a minute or more with an ID3v2.3 tag at its start and
// no ID3v1 tag at its end, which FFmpeg decodes at 44100 Hz.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "resources/embedded.h"
#include "tests/resources/media_reader.h"
#include "tests/support/scoped_resources.h"

namespace {

using media_test::dataResource;

// Checks the embedded MP3 at two levels. The byte-level tests walk the tag at the start frame by
// frame, look for the first audio header right behind it and search the last 128 bytes for an
// old-style tag. The decoding test runs the file through FFmpeg, gathers loudness in 10 ms blocks
// as frames come out, and then looks for a regular beat in those blocks.
class TrackTest : public ::testing::Test {
 protected:
  const test_support::ScopedResources resources_{resources::embeddedResources()};
};

// UCS-2 text of an ID3v2.3 text frame (encoding byte 1, byte-order mark) as UTF-8.
std::string frameText(const std::uint8_t* p, std::size_t size) {
  // Other encodings, and frames too short for the encoding byte and byte-order mark, give an empty
  // string, which then fails the comparison with the expected text.
  if (size < 3 || p[0] != 1) return {};
  const bool little = p[1] == 0xFF && p[2] == 0xFE;
  std::string out;
  for (std::size_t i = 3; i + 1 < size; i += 2) {
    const unsigned u = little ? (p[i] | (p[i + 1] << 8)) : ((p[i] << 8) | p[i + 1]);
    if (u == 0) break;
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      // The first letter of the title, U+041E, becomes 0xC0 | 0x10 = 0xD0 and then 0x80 | 0x1E =
      // 0x9E.
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

TEST_F(TrackTest, StartsWithAnId3v23TagNamingTitleAndArtist) {
  const auto bytes = dataResource("STREAM0");
  ASSERT_GT(bytes.size(), 10u);
  // The length 5 is given because the expected text ends in a zero byte, which a plain literal
  // conversion would drop.
  ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 5), std::string("ID3\x03\x00", 5));
  EXPECT_EQ(bytes[5], 0) << "no unsynchronisation or extended header";
  for (int i = 6; i < 10; ++i) ASSERT_LT(bytes[static_cast<std::size_t>(i)], 0x80) << "tag size is 7 bits a byte";
  // Seven bits from each byte: 0, 0, 2, 1 gives 2 * 128 + 1 = 257. The 10-byte header is not
  // included in this size.
  const std::size_t tagSize = (std::size_t{bytes[6]} << 21) | (std::size_t{bytes[7]} << 14) | (std::size_t{bytes[8]} << 7) | bytes[9];
  ASSERT_LE(10 + tagSize, bytes.size());

  std::string title, artist;
  for (std::size_t at = 10; at + 10 <= 10 + tagSize;) {
    const std::string id(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at) + 4);
    if (id[0] == '\0') break;   // padding
    // Unlike the tag size, a v2.3 frame size is a plain big-endian number with eight bits a byte.
    const std::size_t size = (std::size_t{bytes[at + 4]} << 24) | (std::size_t{bytes[at + 5]} << 16) |
                             (std::size_t{bytes[at + 6]} << 8) | bytes[at + 7];
    ASSERT_LE(at + 10 + size, 10 + tagSize) << "frame " << id << " runs past the tag";
    if (id == "TIT2") title = frameText(&bytes[at + 10], size);
    if (id == "TPE1") artist = frameText(&bytes[at + 10], size);
    // The 10 header bytes are added even for an empty frame, so the walk always moves forward.
    at += 10 + size;
  }
  EXPECT_EQ(title, "Огни над озером");
  EXPECT_EQ(artist, "Mirelvaxto");

  // The audio follows the tag at once: an MPEG-1 Layer III frame header.
  ASSERT_LT(10 + tagSize + 1, bytes.size());
  EXPECT_EQ(bytes[10 + tagSize], 0xFF);
  // The lowest bit only tells whether a checksum follows, so 0xFA and 0xFB both pass.
  EXPECT_EQ(bytes[10 + tagSize + 1] & 0xFE, 0xFA);
}

TEST_F(TrackTest, HasNoId3v1TagAtItsEnd) {
  const auto bytes = dataResource("STREAM0");
  ASSERT_GE(bytes.size(), 128u);
  const std::string tail(bytes.end() - 128, bytes.end());
  EXPECT_EQ(tail.find("TAG"), std::string::npos);
}

TEST_F(TrackTest, DecodesAsAStereoMp3At44100HzOfAMinuteOrMore) {
  media_test::MemoryDemuxer demuxer(dataResource("STREAM0"));
  ASSERT_TRUE(demuxer.opened());
  EXPECT_STREQ(demuxer.format()->iformat->name, "mp3");
  AVStream* audio = demuxer.stream(AVMEDIA_TYPE_AUDIO);
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->codecpar->codec_id, AV_CODEC_ID_MP3);
  EXPECT_EQ(audio->codecpar->sample_rate, 44100);
  EXPECT_EQ(audio->codecpar->ch_layout.nb_channels, 2);
  EXPECT_GE(demuxer.format()->duration, 60 * AV_TIME_BASE);

  media_test::StreamDecoder decoder(audio);
  ASSERT_TRUE(decoder.opened());
  std::unique_ptr<AVPacket, media_test::PacketFree> packet(av_packet_alloc());
  std::unique_ptr<AVFrame, media_test::FrameFree> frame(av_frame_alloc());
  // Loudness of every 10 ms of the mono mix, for the beat check below.
  std::vector<double> energy;
  double blockSum = 0, total = 0;
  int blockCount = 0, errors = 0;
  std::int64_t samples = 0;
  // One packet may yield no frame or several, so this reads until the decoder has no more to give.
  // A failed ASSERT inside leaves only the lambda, not the test.
  auto drain = [&] {
    while (avcodec_receive_frame(decoder.context(), frame.get()) == 0) {
      ASSERT_EQ(frame->format, AV_SAMPLE_FMT_FLTP);
      const auto* l = reinterpret_cast<const float*>(frame->data[0]);
      const auto* r = reinterpret_cast<const float*>(frame->data[1]);
      for (int i = 0; i < frame->nb_samples; ++i) {
        const double m = 0.5 * (l[i] + r[i]);
        blockSum += m * m;
        total += m * m;
        // 441 samples are 10 ms at 44100 Hz. The sums live outside the lambda because blocks run
        // across frames: a frame of 1152 samples fills two blocks and leaves 270 for the next.
        if (++blockCount == 441) energy.push_back(blockSum / 441), blockSum = 0, blockCount = 0;
      }
      samples += frame->nb_samples;
    }
  };
  while (av_read_frame(demuxer.format(), packet.get()) >= 0) {
    if (packet->stream_index == audio->index && avcodec_send_packet(decoder.context(), packet.get()) < 0) ++errors;
    av_packet_unref(packet.get());
    drain();
  }
  // A null packet tells the decoder that the input has ended, so the last drain also gets the
  // frames it still holds.
  avcodec_send_packet(decoder.context(), nullptr);
  drain();
  EXPECT_EQ(errors, 0);
  EXPECT_GE(samples, 60 * 44100);
  const double rms = std::sqrt(total / static_cast<double>(samples));
  EXPECT_GT(rms, 0.05) << "the track is nearly silent";
  EXPECT_LT(rms, 0.5);

  // A steady beat: the rises in loudness repeat every half second (120 beats a minute), which a
  // bare tone or noise would not show. Autocorrelation of the onsets over lags of 0.3 s to 1.2 s.
  std::vector<double> onset(energy.size());
  // Only rises count; a block that gets quieter gives 0. The first block has no predecessor and
  // stays 0.
  for (std::size_t i = 1; i < energy.size(); ++i) onset[i] = std::max(0.0, std::sqrt(energy[i]) - std::sqrt(energy[i - 1]));
  int bestLag = 0;
  double best = -1;
  for (int lag = 30; lag <= 120; ++lag) {
    double sum = 0;
    for (std::size_t i = static_cast<std::size_t>(lag); i < onset.size(); ++i) sum += onset[i] * onset[i - static_cast<std::size_t>(lag)];
    // Starting from -1, the first lag is taken even when the sums are all 0. A track without
    // onsets thus ends at lag 30 and fails the check below.
    if (sum > best) best = sum, bestLag = lag;
  }
  // In 10 ms blocks, 50 is one beat and 100 is two, which may match better when alternate beats
  // are accented.
  EXPECT_TRUE(std::abs(bestLag - 50) <= 1 || std::abs(bestLag - 100) <= 1) << "strongest repeat at " << bestLag * 10 << " ms";
}

}  // namespace
