/*
 * Writes small AVI files whose pictures and tone can be computed in advance, and decodes a picture
 * of any file as a reference. The writer sets up the streams, writes the header, then alternates
 * one picture with one block of sound, flushes both encoders and writes the trailer. The reader
 * walks the frames through StreamDecoding, keeps the nearest one and scales it by picking pixels.
 */
#include "tests/support/video_files.h"
#include "tests/support/media_encoding.h"
#include "tests/support/stream_decoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace test_support {
namespace {

using Owners = test_support::EncodingOwners;

}  // namespace

// Channel values stay within 20 to 219: frame 0 gives 20, 20, 20, frame 1 gives 73, 117, 51, and
// in frame 4 the first wraps round to 32. The colours repeat after 200 frames.
platform::Color testVideoColor(int frame) {
  // Steps far apart in every channel, never white, so a scaled or blended pixel still tells frames apart.
  return platform::MakeColor(static_cast<std::uint8_t>(20 + (frame * 53) % 200),
                             static_cast<std::uint8_t>(20 + (frame * 97) % 200),
                             static_cast<std::uint8_t>(20 + (frame * 31) % 200));
}

bool writeTestVideo(const std::string& path, const TestVideo& v) {
  // Each early return below leaves the freeing to o, which also closes the file if it was opened.
  Owners o;
  if (avformat_alloc_output_context2(&o.out, nullptr, "avi", path.c_str()) < 0) return false;
  const AVCodec* rawCodec = avcodec_find_encoder(AV_CODEC_ID_RAWVIDEO);
  AVStream* videoStream = avformat_new_stream(o.out, nullptr);
  o.video = avcodec_alloc_context3(rawCodec);
  if (!rawCodec || !videoStream || !o.video) return false;
  o.video->width = v.width;
  o.video->height = v.height;
  o.video->pix_fmt = AV_PIX_FMT_BGR24;
  o.video->time_base = AVRational{1, v.framesPerSecond};
  o.video->framerate = AVRational{v.framesPerSecond, 1};
  if (avcodec_open2(o.video, rawCodec, nullptr) < 0) return false;
  if (avcodec_parameters_from_context(videoStream->codecpar, o.video) < 0) return false;
  // Only a wish: the muxer may choose another time base when the header is written, so
  // encodeAndWrite rescales each packet.
  videoStream->time_base = o.video->time_base;

  AVStream* audioStream = nullptr;
  if (v.toneHz > 0) {
    const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    audioStream = avformat_new_stream(o.out, nullptr);
    o.audio = avcodec_alloc_context3(pcm);
    if (!pcm || !audioStream || !o.audio) return false;
    o.audio->sample_rate = 44100;
    o.audio->sample_fmt = AV_SAMPLE_FMT_S16;
    o.audio->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    o.audio->time_base = AVRational{1, 44100};
    if (avcodec_open2(o.audio, pcm, nullptr) < 0) return false;
    if (avcodec_parameters_from_context(audioStream->codecpar, o.audio) < 0) return false;
    audioStream->time_base = o.audio->time_base;
  }
  if (avio_open(&o.out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (avformat_write_header(o.out, nullptr) < 0) return false;

  o.frame = av_frame_alloc();
  o.packet = av_packet_alloc();
  if (!o.frame || !o.packet) return false;
  // At 50 frames a second this is 882 samples; a fraction is dropped.
  const int samplesPerFrame = 44100 / v.framesPerSecond;
  for (int i = 0; i < v.frames; ++i) {
    // One AVFrame serves pictures and sound in turn, so its fields and buffer are dropped before
    // each use; the encoder may still hold a reference to the old buffer.
    av_frame_unref(o.frame);
    o.frame->format = AV_PIX_FMT_BGR24;
    o.frame->width = v.width;
    o.frame->height = v.height;
    if (av_frame_get_buffer(o.frame, 0) < 0) return false;
    const platform::Color c = testVideoColor(i);
    for (int y = 0; y < v.height; ++y) {
      // linesize can exceed 3 * width because of alignment, so rows are found through it.
      std::uint8_t* row = o.frame->data[0] + static_cast<std::ptrdiff_t>(y) * o.frame->linesize[0];
      for (int x = 0; x < v.width; ++x) {
        row[3 * x] = platform::BlueOf(c);
        row[3 * x + 1] = platform::GreenOf(c);
        row[3 * x + 2] = platform::RedOf(c);
      }
    }
    o.frame->pts = i;
    if (!test_support::encodeAndWrite(o.out, o.video, videoStream, o.frame, o.packet)) return false;
    if (audioStream) {
      av_frame_unref(o.frame);
      o.frame->format = AV_SAMPLE_FMT_S16;
      o.frame->sample_rate = 44100;
      o.frame->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
      o.frame->nb_samples = samplesPerFrame;
      if (av_frame_get_buffer(o.frame, 0) < 0) return false;
      auto* s = reinterpret_cast<std::int16_t*>(o.frame->data[0]);
      for (int k = 0; k < samplesPerFrame; ++k) {
        // n counts from the start of the file, so the sine runs on without a jump between blocks:
        // at 882 samples a block, block 1 begins at n = 882, which is 0.02 s.
        const long n = static_cast<long>(i) * samplesPerFrame + k;
        const auto value = static_cast<std::int16_t>(
            std::lround(v.toneAmplitude * std::sin(2 * std::numbers::pi * v.toneHz * static_cast<double>(n) / 44100.0)));
        s[2 * k] = s[2 * k + 1] = value;
      }
      // Sound timestamps count samples, as its time base is 1/44100; picture timestamps count
      // frames.
      o.frame->pts = static_cast<std::int64_t>(i) * samplesPerFrame;
      if (!test_support::encodeAndWrite(o.out, o.audio, audioStream, o.frame, o.packet)) return false;
    }
  }
  // A null frame flushes the packets an encoder still holds, which must reach the file before the
  // trailer.
  if (!test_support::encodeAndWrite(o.out, o.video, videoStream, nullptr, o.packet)) return false;
  if (audioStream && !test_support::encodeAndWrite(o.out, o.audio, audioStream, nullptr, o.packet)) return false;
  return av_write_trailer(o.out) >= 0;
}

platform::Bitmap referencePicture(const std::string& path, double seconds, int width, int height, double* shownSeconds) {
  platform::Bitmap best;
  StreamDecoding decoding(path, AVMEDIA_TYPE_VIDEO);
  AVFrame* nearest = av_frame_alloc();  // the decoded picture nearest to `seconds` so far
  SwsContext* scaler = nullptr;
  if (const AVStream* stream = decoding.stream()) {
    std::int64_t first = stream->start_time;
    double bestDistance = 1e9;
    decoding.forEachFrame([&](AVFrame* frame) {
      const std::int64_t ts = frame->best_effort_timestamp;
      // When the stream states no start time, the first decoded picture becomes second 0.
      if (first == AV_NOPTS_VALUE) first = ts;
      const double at = static_cast<double>(ts - first) * av_q2d(stream->time_base);
      // On a tie the earlier picture stays: for 0.5 s with pictures at 0.25 and 0.75, the one at
      // 0.25 is kept.
      if (std::abs(at - seconds) < bestDistance) {
        bestDistance = std::abs(at - seconds);
        av_frame_unref(nearest);
        // forEachFrame unreferences its frame after this call, so a reference of our own keeps the
        // picture alive.
        av_frame_ref(nearest, frame);
        if (shownSeconds) *shownSeconds = at;
      }
      // The first picture more than 0.1 s past the target is still compared, then decoding stops.
      return at <= seconds + 0.1;
    });
  }
  // The width is still 0 when no picture was kept, and the empty bitmap is returned.
  if (nearest->width > 0) {
    // FFmpeg's own conversion to 32 bits at the picture's size, then the nearest source pixel for
    // each target pixel: column floor(i * source width / width), rows likewise.
    scaler = sws_getContext(nearest->width, nearest->height, static_cast<AVPixelFormat>(nearest->format), nearest->width,
                            nearest->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    std::vector<std::uint8_t> full(static_cast<std::size_t>(nearest->width) * nearest->height * 4);
    std::uint8_t* planes[4] = {full.data(), nullptr, nullptr, nullptr};
    // Rows are packed without padding, which the offset sy * width + sx below relies on.
    const int strides[4] = {nearest->width * 4, 0, 0, 0};
    sws_scale(scaler, nearest->data, nearest->linesize, 0, nearest->height, planes, strides);
    best.create(width, height, platform::PixelFormat::Device);
    for (int y = 0; y < height; ++y) {
      const long sy = static_cast<long>(y) * nearest->height / height;
      for (int x = 0; x < width; ++x) {
        // From 64 columns to 32, target column 5 takes source column 10; from 64 to 128 it takes
        // column 2.
        const long sx = static_cast<long>(x) * nearest->width / width;
        std::memcpy(best.row(y) + 4 * x, full.data() + 4 * (sy * nearest->width + sx), 4);
      }
    }
  }
  sws_freeContext(scaler);
  av_frame_free(&nearest);
  return best;
}

}  // namespace test_support
