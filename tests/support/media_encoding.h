#pragma once
// The pieces every writer of small media files with FFmpeg's encoders and muxers needs: the
// contexts a file is written with, freed together, and the packet loop of one encoder.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace test_support {

// What writing one file holds open; freed in the reverse order of use.
struct EncodingOwners {
  AVFormatContext* out = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  EncodingOwners() = default;
  EncodingOwners(const EncodingOwners&) = delete;
  EncodingOwners& operator=(const EncodingOwners&) = delete;
  ~EncodingOwners() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&audio);
    avcodec_free_context(&video);
    if (out) {
      if (out->pb) avio_closep(&out->pb);
      avformat_free_context(out);
    }
  }
};

// Sends a frame (nullptr: the end) and writes every packet the encoder gives.
inline bool encodeAndWrite(AVFormatContext* out, AVCodecContext* codec, AVStream* stream, AVFrame* frame,
                           AVPacket* packet) {
  if (avcodec_send_frame(codec, frame) < 0) return false;
  for (;;) {
    const int got = avcodec_receive_packet(codec, packet);
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
    if (got < 0) return false;
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    if (av_interleaved_write_frame(out, packet) < 0) return false;
  }
}

}  // namespace test_support
