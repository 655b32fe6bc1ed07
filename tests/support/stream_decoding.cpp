/*
 * Opens a file with FFmpeg, picks one stream and hands its decoded frames to a callback. codec_ is
 * set only once the decoder has opened, so opened() is false after any early return in the
 * constructor and the frame loop then does nothing.
 */
#include "tests/support/stream_decoding.h"

namespace test_support {

StreamDecoding::StreamDecoding(const std::string& path, AVMediaType kind) {
  if (avformat_open_input(&format_, path.c_str(), nullptr, nullptr) < 0) return;
  const AVCodec* decoder = nullptr;
  if (avformat_find_stream_info(format_, nullptr) < 0) return;
  index_ = av_find_best_stream(format_, kind, -1, -1, &decoder, 0);
  if (index_ < 0 || !decoder) return;
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  if (!codec || avcodec_parameters_to_context(codec, format_->streams[index_]->codecpar) < 0 ||
      avcodec_open2(codec, decoder, nullptr) < 0) {
    avcodec_free_context(&codec);
    return;
  }
  codec_ = codec;
  packet_ = av_packet_alloc();
  frame_ = av_frame_alloc();
}

StreamDecoding::~StreamDecoding() {
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  avcodec_free_context(&codec_);
  avformat_close_input(&format_);
}

// Asks the decoder for a frame first and reads a packet only when it has none to give. Nothing
// rewinds the file, so a later call goes on from where this one stopped.
void StreamDecoding::forEachFrame(const std::function<bool(AVFrame*)>& onFrame) {
  if (!opened()) return;
  bool draining = false;
  for (;;) {
    const int got = avcodec_receive_frame(codec_, frame_);
    if (got == 0) {
      const bool more = onFrame(frame_);
      av_frame_unref(frame_);
      if (!more) return;
      continue;
    }
    if (got != AVERROR(EAGAIN) || draining) return;
    if (av_read_frame(format_, packet_) < 0) {
      // A null packet makes the decoder release the frames it still holds back.
      draining = true;
      avcodec_send_packet(codec_, nullptr);
      continue;
    }
    if (packet_->stream_index == index_) avcodec_send_packet(codec_, packet_);
    av_packet_unref(packet_);
  }
}

}  // namespace test_support
