// FFmpeg decoding of sound files to the mixer's format.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/audio.h"
#include "platform/internal/audio_core.h"
#include "platform/internal/audio_decoder.h"

namespace platform::audio {
namespace {

constexpr int kIoBufferSize = 32 * 1024;
// A file whose first packets give no sound is not sound: stop looking after this many.
constexpr int kPacketsBeforeFirstFrame = 256;
// Damaged stretches are skipped, but a file of nothing but damage ends.
constexpr int kFailuresInARow = 256;

int readFile(void* opaque, std::uint8_t* buffer, int size) {
  const int fd = *static_cast<int*>(opaque);
  for (;;) {
    const ssize_t n = ::read(fd, buffer, static_cast<std::size_t>(size));
    if (n > 0) return static_cast<int>(n);
    if (n == 0) return AVERROR_EOF;
    if (errno != EINTR) return AVERROR(errno);
  }
}

std::int64_t seekFile(void* opaque, std::int64_t offset, int whence) {
  const int fd = *static_cast<int*>(opaque);
  if (whence == AVSEEK_SIZE) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_size : AVERROR(errno);
  }
  const off_t at = ::lseek(fd, offset, whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : at;
}

}  // namespace

struct AudioDecoder::Impl {
  int fd = -1;
  int frequency = kDefaultFrequency;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwrContext* resampler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int streamIndex = -1;
  bool draining = false;  // the file has been read to its end; the decoder gives what it holds
  bool ended = false;
  std::vector<std::int16_t> first;  // decoded when the file was opened, not yet handed out
  // What the resampler was set up for; a frame of another kind sets it up anew.
  int inFormat = -1;
  int inRate = 0;
  AVChannelLayout inLayout{};

  ~Impl() {
    av_channel_layout_uninit(&inLayout);
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&resampler);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
    if (fd >= 0) ::close(fd);
  }

  // Opens and checks the file; the kind of error otherwise.
  int open(const std::string& path) {
    // Non-blocking: opening a named pipe must not wait for a writer. Only regular files are read.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return kErrorFileOpen;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return kErrorFileOpen;
    if (st.st_size == 0) return kErrorFileFormat;

    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
    if (!buffer) return kErrorUnknown;
    io = avio_alloc_context(buffer, kIoBufferSize, 0, &fd, readFile, nullptr, seekFile);
    if (!io) {
      av_free(buffer);
      return kErrorUnknown;
    }
    format = avformat_alloc_context();
    if (!format) return kErrorUnknown;
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The content decides the format: the name is not handed to FFmpeg at all.
    if (avformat_open_input(&format, "", nullptr, nullptr) < 0) return kErrorFileFormat;
    if (avformat_find_stream_info(format, nullptr) < 0) return kErrorFileFormat;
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

  bool setUpResampler() {
    AVChannelLayout layout{};
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels <= 0) {
      if (frame->ch_layout.nb_channels <= 0) return false;
      av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
    } else if (av_channel_layout_copy(&layout, &frame->ch_layout) < 0) {
      return false;
    }
    if (resampler && frame->format == inFormat && frame->sample_rate == inRate &&
        av_channel_layout_compare(&layout, &inLayout) == 0) {
      av_channel_layout_uninit(&layout);
      return true;
    }
    swr_free(&resampler);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    const bool ok = frame->sample_rate > 0 &&
                    swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, frequency, &layout,
                                        static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0,
                                        nullptr) == 0 &&
                    swr_init(resampler) == 0;
    av_channel_layout_uninit(&inLayout);
    inLayout = layout;
    inFormat = frame->format;
    inRate = frame->sample_rate;
    if (!ok) swr_free(&resampler);
    return ok;
  }

  // Converts the input (nullptr: what the resampler still holds) and appends it.
  void convert(const std::uint8_t** in, int inSamples, std::vector<std::int16_t>& out) {
    const int room = swr_get_out_samples(resampler, inSamples);
    if (room <= 0) return;
    const std::size_t before = out.size();
    out.resize(before + static_cast<std::size_t>(room) * kOutputChannels);
    auto* target = reinterpret_cast<std::uint8_t*>(out.data() + before);
    const int made = swr_convert(resampler, &target, room, in, inSamples);
    out.resize(before + static_cast<std::size_t>(std::max(made, 0)) * kOutputChannels);
  }

  bool decode(std::vector<std::int16_t>& out, int packetLimit) {
    if (ended) return false;
    int failures = 0;
    int packets = 0;
    for (;;) {
      const int got = avcodec_receive_frame(codec, frame);
      if (got == 0) {
        const std::size_t before = out.size();
        if (setUpResampler()) {
          convert(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples, out);
          failures = 0;
        }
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
    if (resampler) convert(nullptr, 0, out);
    return out.size() > before;
  }

  bool rewind() {
    if (av_seek_frame(format, streamIndex, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(format, -1, 0, AVSEEK_FLAG_BYTE) < 0) {
      ended = true;
      return false;
    }
    avcodec_flush_buffers(codec);
    swr_free(&resampler);
    first.clear();
    draining = false;
    ended = false;
    return true;
  }
};

AudioDecoder::AudioDecoder(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}

AudioDecoder::~AudioDecoder() = default;

std::unique_ptr<AudioDecoder> AudioDecoder::open(const std::string& path, int outputFrequency, int* error) {
  // The program keeps no log: FFmpeg's remarks on odd files go nowhere.
  static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
  (void)quiet;
  auto impl = std::make_unique<Impl>();
  impl->frequency = outputFrequency > 0 ? outputFrequency : kDefaultFrequency;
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
