// The video player's worker decoding, unpaced, on files whose frame timestamps lie far apart: each
// frame comes with its time from the first frame held within what the pacing clock can count, and
// the decoding goes on to the file's end.
#include "platform/media/internal/video_decoding.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A NUT file of 4 x 4 raw pictures (one colour each) at the given timestamps, in the units of the
// time base the muxer chooses; `timeBase` gets that, in seconds.
bool writeFramesAt(const std::string& path, const std::vector<std::int64_t>& ticks, double* timeBase) {
  AVFormatContext* out = nullptr;
  if (avformat_alloc_output_context2(&out, nullptr, "nut", path.c_str()) < 0) return false;
  AVStream* stream = avformat_new_stream(out, nullptr);
  AVPacket* packet = av_packet_alloc();
  bool ok = stream && packet;
  if (ok) {
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_RAWVIDEO;
    stream->codecpar->width = 4;
    stream->codecpar->height = 4;
    stream->codecpar->format = AV_PIX_FMT_BGR24;
    stream->time_base = {1, 1000};
    ok = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
    *timeBase = av_q2d(stream->time_base);
  }
  for (std::size_t i = 0; ok && i < ticks.size(); ++i) {
    av_packet_unref(packet);  // av_write_frame leaves the packet its data
    ok = av_new_packet(packet, 4 * 4 * 3) >= 0;
    if (!ok) break;
    std::memset(packet->data, static_cast<int>(40 * i), static_cast<std::size_t>(packet->size));
    packet->pts = packet->dts = ticks[i];
    packet->flags = AV_PKT_FLAG_KEY;
    ok = av_write_frame(out, packet) >= 0;
  }
  ok = ok && av_write_trailer(out) >= 0;
  av_packet_free(&packet);
  if (out->pb) avio_closep(&out->pb);
  avformat_free_context(out);
  return ok;
}

// The timestamps of the frames the decoding delivers, unpaced, at the pictures' own size.
std::vector<double> deliveredTimestamps(const std::string& path, bool* ended) {
  platform::VideoShared shared;
  std::vector<double> seen;
  platform::VideoReports reports;
  reports.opened = [&](platform::Size native) {
    shared.setTarget(native.width, native.height);
    return true;
  };
  reports.frameReady = [&] {
    platform::VideoFrame frame;
    if (shared.latest.take(frame)) seen.push_back(frame.timestamp);
  };
  reports.ended = [&] { *ended = true; };
  platform::runVideoDecoding(path, 0, 44100, shared, reports, std::stop_token(), platform::VideoPacing::kUnpaced);
  return seen;
}

struct FarCase {
  const char* name;
  std::vector<std::int64_t> ticks;
  std::vector<double> seconds;  // < 0: that many ticks of the time base
};

TEST(VideoDecoding, FarApartTimestampsAreHeldWithinThePacingClock) {
  const std::int64_t farOff = 100'000'000'000'000'000;  // far beyond 10^9 s in any usual time base
  const std::int64_t edge = 4'600'000'000'000'000'000;  // two of them differ by more than 64 bits hold
  const FarCase cases[] = {
      {"ordinary", {0, 1, 2}, {0, -1, -2}},
      {"thousands of years later", {0, farOff, farOff + 1}, {0, 1e9, 1e9}},
      {"from one end of the range to the other", {-edge, edge}, {0, 1e9}},
  };
  char folder[] = "/tmp/mirel-video-decoding-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  for (const FarCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string(folder) + "/frames.nut";
    double timeBase = 0;
    ASSERT_TRUE(writeFramesAt(path, c.ticks, &timeBase));
    bool ended = false;
    const std::vector<double> seen = deliveredTimestamps(path, &ended);
    ASSERT_EQ(seen.size(), c.seconds.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
      const double expected = c.seconds[i] < 0 ? -c.seconds[i] * timeBase : c.seconds[i];
      EXPECT_NEAR(seen[i], expected, 1e-9 * (1 + expected)) << "frame " << i;
    }
    EXPECT_TRUE(ended);
    unlink(path.c_str());
  }
  rmdir(folder);
}

}  // namespace
