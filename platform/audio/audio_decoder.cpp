// FFmpeg decoding of sound files to the mixer's format.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "platform/audio/audio.h"
#include "platform/audio/internal/audio_core.h"
#include "platform/audio/internal/audio_decoder.h"
#include "platform/audio/internal/media_input.h"
#include "platform/audio/internal/stereo_resampler.h"

namespace platform::audio {
namespace {

// A file whose first packets give no sound is not sound: stop looking after this many.
constexpr int kPacketsBeforeFirstFrame = 256;
// Damaged stretches are skipped, but a file of nothing but damage ends.
constexpr int kFailuresInARow = 256;

}  // namespace

struct AudioDecoder::Impl {
  explicit Impl(int frequency) : resampler(frequency) {}

  std::unique_ptr<MediaInput> input;
  AVFormatContext* format = nullptr;  // input's
  AVCodecContext* codec = nullptr;
  StereoResampler resampler;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int streamIndex = -1;
  bool draining = false;  // the file has been read to its end; the decoder gives what it holds
  bool ended = false;
  std::vector<std::int16_t> first;  // decoded when the file was opened, not yet handed out

  ~Impl() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
  }

  // Opens and checks the file; the kind of error otherwise.
  int open(const std::string& path) {
    MediaInput::Failure failure = MediaInput::Failure::kNone;
    input = MediaInput::open(path, &failure);
    switch (failure) {
      case MediaInput::Failure::kNone: break;
      case MediaInput::Failure::kUnreadable: return kErrorFileOpen;
      case MediaInput::Failure::kNoMemory: return kErrorUnknown;
      default: return kErrorFileFormat;
    }
    format = input->format();
    const AVCodec* decoder = nullptr;
    streamIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (streamIndex < 0 || !decoder) return kErrorFileFormat;
    for (unsigned i = 0; i < format->nb_streams; ++i)
      if (static_cast<int>(i) != streamIndex) format->streams[i]->discard = AVDISCARD_ALL;
    codec = avcodec_alloc_context3(decoder);
    if (!codec) return kErrorUnknown;
    if (avcodec_parameters_to_context(codec, format->streams[streamIndex]->codecpar) < 0) return kErrorFileFormat;
    if (avcodec_open2(codec, decoder, nullptr) < 0) return kErrorFileFormat;
    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (!packet || !frame) return kErrorUnknown;
    return kOk;
  }

  bool decode(std::vector<std::int16_t>& out, int packetLimit) {
    if (ended) return false;
    int failures = 0;
    int packets = 0;
    for (;;) {
      const int got = avcodec_receive_frame(codec, frame);
      if (got == 0) {
        const std::size_t before = out.size();
        if (resampler.convert(*frame, out)) failures = 0;
        av_frame_unref(frame);
        if (out.size() > before) return true;
        if (++failures >= kFailuresInARow) break;
        continue;
      }
      if (got == AVERROR_EOF) break;
      if (got != AVERROR(EAGAIN)) {  // a damaged frame: skip it
        if (++failures >= kFailuresInARow) break;
        continue;
      }
      if (draining) break;
      if (packetLimit && ++packets > packetLimit) break;
      const int read = av_read_frame(format, packet);
      if (read < 0) {
        // The end of the file, or a file that cannot be read any more: what was read plays out.
        draining = true;
        avcodec_send_packet(codec, nullptr);
        continue;
      }
      if (packet->stream_index == streamIndex && avcodec_send_packet(codec, packet) < 0 &&
          ++failures >= kFailuresInARow) {
        av_packet_unref(packet);
        break;
      }
      av_packet_unref(packet);
    }
    // The end: the resampler's last frames.
    ended = true;
    const std::size_t before = out.size();
    resampler.flush(out);
    return out.size() > before;
  }

  bool rewind() {
    if (av_seek_frame(format, streamIndex, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(format, -1, 0, AVSEEK_FLAG_BYTE) < 0) {
      ended = true;
      return false;
    }
    avcodec_flush_buffers(codec);
    resampler.reset();
    first.clear();
    draining = false;
    ended = false;
    return true;
  }
};

AudioDecoder::AudioDecoder(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}

AudioDecoder::~AudioDecoder() = default;

std::unique_ptr<AudioDecoder> AudioDecoder::open(const std::string& path, int outputFrequency, int* error) {
  auto impl = std::make_unique<Impl>(outputFrequency > 0 ? outputFrequency : kDefaultFrequency);
  *error = impl->open(path);
  if (*error != kOk) return nullptr;
  // The first frame proves the content is sound; the first decode gives it.
  if (!impl->decode(impl->first, kPacketsBeforeFirstFrame)) {
    *error = kErrorFileFormat;
    return nullptr;
  }
  return std::unique_ptr<AudioDecoder>(new AudioDecoder(std::move(impl)));
}

bool AudioDecoder::decode(std::vector<std::int16_t>& out) {
  if (!d_->first.empty()) {
    out.insert(out.end(), d_->first.begin(), d_->first.end());
    d_->first.clear();
    return true;
  }
  return d_->decode(out, 0);
}

bool AudioDecoder::rewind() { return d_->rewind(); }

}  // namespace platform::audio
