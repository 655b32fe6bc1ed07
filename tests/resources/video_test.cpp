// The built-in video (STREAM1): an AVI of about 30 s, 880 × 700 MS Video 1 at 50 frames a second
// or more, with 44100 Hz 16-bit stereo PCM sound, which FFmpeg decodes frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "resources/embedded.h"
#include "tests/resources/media_reader.h"
#include "tests/support/scoped_resources.h"

namespace {

using media_test::dataResource;

class VideoTest : public ::testing::Test {
 protected:
  const test_support::ScopedResources resources_{resources::embeddedResources()};
};

TEST_F(VideoTest, IsAnMsVideo1Avi880x700AtFiftyFramesASecondForAboutHalfAMinute) {
  media_test::MemoryDemuxer demuxer(dataResource("STREAM1"));
  ASSERT_TRUE(demuxer.opened());
  EXPECT_STREQ(demuxer.format()->iformat->name, "avi");
  AVStream* video = demuxer.stream(AVMEDIA_TYPE_VIDEO);
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->codecpar->codec_id, AV_CODEC_ID_MSVIDEO1);
  EXPECT_EQ(video->codecpar->bits_per_coded_sample, 16);
  EXPECT_EQ(video->codecpar->width, 880);
  EXPECT_EQ(video->codecpar->height, 700);
  ASSERT_GT(video->avg_frame_rate.den, 0);
  EXPECT_GE(av_q2d(video->avg_frame_rate), 50.0);
  const double seconds = static_cast<double>(demuxer.format()->duration) / AV_TIME_BASE;
  EXPECT_GT(seconds, 29.0);
  EXPECT_LT(seconds, 31.0);
}

TEST_F(VideoTest, SoundTrackIs44100HzStereo16BitPcm) {
  media_test::MemoryDemuxer demuxer(dataResource("STREAM1"));
  ASSERT_TRUE(demuxer.opened());
  AVStream* audio = demuxer.stream(AVMEDIA_TYPE_AUDIO);
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->codecpar->codec_id, AV_CODEC_ID_PCM_S16LE);
  EXPECT_EQ(audio->codecpar->sample_rate, 44100);
  EXPECT_EQ(audio->codecpar->ch_layout.nb_channels, 2);
  EXPECT_EQ(audio->codecpar->bits_per_coded_sample, 16);
}

// Decodes the whole file: every frame, then the facts the program relies on. The video buffer
// finds the picture's first row by looking for a pixel that is not pure white, so no frame may
// have white in its top or bottom row; the mosaic needs colour and movement.
TEST_F(VideoTest, EveryFrameDecodesWithColourAndMovementAndNoWhiteEdges) {
  media_test::MemoryDemuxer demuxer(dataResource("STREAM1"));
  ASSERT_TRUE(demuxer.opened());
  AVStream* video = demuxer.stream(AVMEDIA_TYPE_VIDEO);
  AVStream* audio = demuxer.stream(AVMEDIA_TYPE_AUDIO);
  ASSERT_NE(video, nullptr);
  ASSERT_NE(audio, nullptr);
  media_test::StreamDecoder decoder(video);
  ASSERT_TRUE(decoder.opened());

  std::unique_ptr<AVPacket, media_test::PacketFree> packet(av_packet_alloc());
  std::unique_ptr<AVFrame, media_test::FrameFree> frame(av_frame_alloc());
  int frames = 0, whiteEdgeFrames = 0, errors = 0;
  std::int64_t soundBytes = 0;
  std::vector<std::uint16_t> first, previous;
  std::size_t firstColours = 0, firstVivid = 0;
  double changedShare = 0;   // mean share of pixels that change from one frame to the next
  auto take = [&] {
    while (avcodec_receive_frame(decoder.context(), frame.get()) == 0) {
      ASSERT_EQ(frame->format, AV_PIX_FMT_RGB555LE);
      ASSERT_EQ(frame->width, 880);
      ASSERT_EQ(frame->height, 700);
      std::vector<std::uint16_t> pixels(880 * 700);
      for (int y = 0; y < 700; ++y) {
        const auto* row = reinterpret_cast<const std::uint16_t*>(frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0]);
        for (int x = 0; x < 880; ++x) pixels[static_cast<std::size_t>(y) * 880 + x] = row[x] & 0x7FFF;
      }
      bool white = false;
      for (int x = 0; x < 880; ++x) white |= pixels[static_cast<std::size_t>(x)] == 0x7FFF || pixels[699 * 880 + static_cast<std::size_t>(x)] == 0x7FFF;
      whiteEdgeFrames += white;
      if (frames == 0) {
        first = pixels;
        firstColours = std::set<std::uint16_t>(pixels.begin(), pixels.end()).size();
        for (std::uint16_t p : pixels) {
          const int r = p >> 10, g = (p >> 5) & 31, b = p & 31;
          firstVivid += std::max({r, g, b}) - std::min({r, g, b}) >= 8;   // clearly coloured, not grey
        }
      } else {
        std::size_t changed = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i) changed += pixels[i] != previous[i];
        changedShare += static_cast<double>(changed) / static_cast<double>(pixels.size());
      }
      previous = std::move(pixels);
      ++frames;
    }
  };
  while (av_read_frame(demuxer.format(), packet.get()) >= 0) {
    if (packet->stream_index == video->index) {
      if (avcodec_send_packet(decoder.context(), packet.get()) < 0) ++errors;
      take();
    } else if (packet->stream_index == audio->index) {
      soundBytes += packet->size;
    }
    av_packet_unref(packet.get());
  }
  avcodec_send_packet(decoder.context(), nullptr);
  take();

  EXPECT_EQ(errors, 0);
  EXPECT_EQ(frames, 1500);
  EXPECT_EQ(soundBytes, std::int64_t{30} * 44100 * 4);
  EXPECT_EQ(whiteEdgeFrames, 0);
  EXPECT_GE(firstColours, 32u) << "the first frame is nearly flat";
  EXPECT_GT(firstVivid, first.size() / 3) << "the first frame is nearly grey";
  ASSERT_GT(frames, 1);
  changedShare /= frames - 1;
  EXPECT_GT(changedShare, 0.005) << "too little moves from frame to frame";
  std::size_t changedOverall = 0;
  for (std::size_t i = 0; i < first.size(); ++i) changedOverall += first[i] != previous[i];
  EXPECT_GT(changedOverall, first.size() / 20) << "the last frame is nearly the first";
}

}  // namespace
