/*
 * Lets a test demux and decode media that lies in memory, with no file on disk. MemoryDemuxer
 * gives FFmpeg callbacks that copy from a byte span and move a position within it, then opens the
 * container and probes its streams. A stream found there goes to StreamDecoder, which sets up a
 * decoder from its parameters; the caller moves packets from format() to context() itself. Both
 * constructors report failure through opened(), to be checked before the rest is used. The bytes
 * must outlive the demuxer, which holds only a view of them.
 */
#pragma once
// Opens embedded media with FFmpeg straight from memory, as the tests of the media need.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "platform/core/resources.h"

namespace media_test {

// The bytes of an embedded data resource (type 100).
inline std::span<const std::uint8_t> dataResource(std::string_view name) {
  return platform::findResource(name, platform::kResourceData);
}

// A demuxer over bytes in memory (a custom AVIOContext with read and seek).
class MemoryDemuxer {
 public:
  explicit MemoryDemuxer(std::span<const std::uint8_t> bytes) : bytes_(bytes) {
    constexpr int kBufferSize = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    io_ = avio_alloc_context(buffer, kBufferSize, 0, this, &MemoryDemuxer::read, nullptr, &MemoryDemuxer::seek);
    format_ = avformat_alloc_context();
    format_->pb = io_;
    if (avformat_open_input(&format_, nullptr, nullptr, nullptr) < 0) {
      format_ = nullptr;   // freed by avformat_open_input on failure
      return;
    }
    opened_ = avformat_find_stream_info(format_, nullptr) >= 0;
  }
  ~MemoryDemuxer() {
    // The format goes first, as it still points at io_, and closing it leaves a caller's own
    // AVIOContext alone. The buffer is freed through io_->buffer because FFmpeg may have replaced
    // the one allocated in the constructor.
    if (format_) avformat_close_input(&format_);
    if (io_) {
      av_freep(&io_->buffer);
      avio_context_free(&io_);
    }
  }
  // FFmpeg keeps this object's address for the callbacks, and the destructor frees both contexts,
  // so a copy would free them twice.
  MemoryDemuxer(const MemoryDemuxer&) = delete;
  MemoryDemuxer& operator=(const MemoryDemuxer&) = delete;

  bool opened() const { return opened_; }
  AVFormatContext* format() const { return format_; }
  // The first stream of that kind, or nullptr.
  AVStream* stream(AVMediaType type) const {
    // Needs a demuxer that opened: after a failed open format_ is null.
    for (unsigned i = 0; i < format_->nb_streams; ++i)
      if (format_->streams[i]->codecpar->codec_type == type) return format_->streams[i];
    return nullptr;
  }

 private:
  static int read(void* opaque, std::uint8_t* buf, int size) {
    auto* self = static_cast<MemoryDemuxer*>(opaque);
    const std::size_t left = self->bytes_.size() - self->pos_;
    if (left == 0) return AVERROR_EOF;
    const std::size_t n = std::min(left, static_cast<std::size_t>(size));
    std::memcpy(buf, self->bytes_.data() + self->pos_, n);
    self->pos_ += n;
    return static_cast<int>(n);
  }
  static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<MemoryDemuxer*>(opaque);
    const auto size = static_cast<std::int64_t>(self->bytes_.size());
    // A question about the length, not a move: pos_ stays as it is.
    if (whence == AVSEEK_SIZE) return size;
    std::int64_t target = offset;
    if ((whence & ~AVSEEK_FORCE) == SEEK_CUR) target += static_cast<std::int64_t>(self->pos_);
    else if ((whence & ~AVSEEK_FORCE) == SEEK_END) target += size;
    // The end itself is a valid target, and the next read there reports end of file. With 1000
    // bytes, SEEK_END and −100 give 900; a target of 1001 fails and leaves pos_ unchanged.
    if (target < 0 || target > size) return -1;
    self->pos_ = static_cast<std::size_t>(target);
    return target;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
  bool opened_ = false;
};

// A decoder for one stream of a demuxer.
class StreamDecoder {
 public:
  explicit StreamDecoder(const AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return;
    context_ = avcodec_alloc_context3(codec);
    if (avcodec_parameters_to_context(context_, stream->codecpar) < 0) return;
    context_->thread_count = 1;
    opened_ = avcodec_open2(context_, codec, nullptr) >= 0;
  }
  ~StreamDecoder() { avcodec_free_context(&context_); }
  StreamDecoder(const StreamDecoder&) = delete;
  StreamDecoder& operator=(const StreamDecoder&) = delete;

  bool opened() const { return opened_; }
  AVCodecContext* context() const { return context_; }

 private:
  AVCodecContext* context_ = nullptr;
  bool opened_ = false;
};

// Deleters for std::unique_ptr. FFmpeg's free functions take the pointer's address and null it,
// here only the local copy.
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};

}  // namespace media_test
