/*
 * Encodes the song's two float channels as 192 kbit/s MP3 through FFmpeg's LAME encoder, behind an
 * ID3v2.3 tag with title and artist. The tag's frames are built before its header, which needs
 * their total length. Audio then goes in one encoder frame at a time, and the packets ready after
 * each are appended to the vector that began with the tag. Errors from the encoder calls are
 * thrown as exceptions.
 */
#include "mp3.h"

#include <cstring>
#include <stdexcept>
#include <string_view>

#include "bytes.h"
#include "ffmpeg_util.h"

namespace mediagen {
namespace {

// UTF-8 to UTF-16 code units (the texts here are within the basic plane).
std::u16string utf16(const std::string& s) {
  std::u16string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    int extra;
    // The lead byte's top bits give the sequence length. Four-byte leads, which would need two
    // UTF-16 units, and stray continuation bytes both throw.
    if (c < 0x80) cp = c, extra = 0;
    else if ((c >> 5) == 6) cp = c & 0x1F, extra = 1;
    else if ((c >> 4) == 14) cp = c & 0x0F, extra = 2;
    else throw std::runtime_error("tag text outside the basic plane");
    // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 << 6 | 0x29 = 0xE9.
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
    out.push_back(static_cast<char16_t>(cp));
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

void textFrame(ByteWriter& w, const char* id, const std::string& text) {
  const std::u16string units = utf16(text);
  w.bytes(id);
  // The size leaves out the ten-byte frame header: eight units give 1 + 2 + 16 = 19.
  w.u32be(static_cast<std::uint32_t>(1 + 2 + units.size() * 2));   // encoding, BOM, text
  w.u16le(0);                                                        // frame flags
  w.u8(1);                                                           // UCS-2 with a byte-order mark
  w.u8(0xFF), w.u8(0xFE);
  for (char16_t u : units) w.u16le(static_cast<std::uint16_t>(u));
}

}  // namespace

std::vector<std::uint8_t> id3v23Tag(const std::string& titleUtf8, const std::string& artistUtf8) {
  ByteWriter frames;
  textFrame(frames, "TIT2", titleUtf8);
  textFrame(frames, "TPE1", artistUtf8);
  const auto body = frames.take();
  // The header splits this length into 7-bit groups, so 300 is written as 0, 0, 2, 44.
  const auto n = static_cast<std::uint32_t>(body.size());
  ByteWriter w;
  w.bytes("ID3");
  w.u8(3), w.u8(0);   // version 2.3.0
  w.u8(0);            // flags: no unsynchronisation, no extended header
  // Size without the header, 7 bits per byte.
  w.u8((n >> 21) & 0x7F), w.u8((n >> 14) & 0x7F), w.u8((n >> 7) & 0x7F), w.u8(n & 0x7F);
  w.append(body);
  return w.take();
}

std::vector<std::uint8_t> encodeMp3(const Song& song) {
  const AVCodec* codec = avcodec_find_encoder_by_name("libmp3lame");
  if (!codec) throw std::runtime_error("FFmpeg has no libmp3lame encoder");
  CodecContextPtr ctx(avcodec_alloc_context3(codec));
  ctx->sample_rate = Song::kSampleRate;
  av_channel_layout_default(&ctx->ch_layout, 2);
  ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
  ctx->bit_rate = 192000;
  ctx->compression_level = 2;                 // LAME's high-quality setting
  ctx->flags |= AV_CODEC_FLAG_BITEXACT;
  ctx->thread_count = 1;
  AVDictionary* opts = nullptr;
  av_dict_set(&opts, "reservoir", "1", 0);
  av_dict_set(&opts, "joint_stereo", "1", 0);
  av_dict_set(&opts, "abr", "0", 0);
  const int opened = avcodec_open2(ctx.get(), codec, &opts);
  // Opening leaves the options it did not use in the dictionary, so it is freed before the check
  // can throw.
  av_dict_free(&opts);
  check(opened, "open the MP3 encoder");

  std::vector<std::uint8_t> out = id3v23Tag(kTrackTitle, kTrackArtist);
  FramePtr frame(av_frame_alloc());
  PacketPtr packet(av_packet_alloc());
  auto drain = [&] {
    for (;;) {
      const int r = avcodec_receive_packet(ctx.get(), packet.get());
      // The encoder wants more input, or has given everything after the flush; both end the loop
      // normally.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
      check(r, "encode MP3");
      out.insert(out.end(), packet->data, packet->data + packet->size);
      av_packet_unref(packet.get());
    }
  };
  const std::size_t total = song.left.size();
  // Known only once the encoder is open.
  const auto frameSize = static_cast<std::size_t>(ctx->frame_size);
  for (std::size_t at = 0; at < total; at += frameSize) {
    // The last frame may be short: 3000 samples in frames of 1152 give 1152, 1152 and 696.
    const std::size_t n = std::min(frameSize, total - at);
    // Drops the previous buffer, which the encoder may still reference, and resets the fields, so
    // they are set again before the new buffer is allocated from them.
    av_frame_unref(frame.get());
    frame->nb_samples = static_cast<int>(n);
    frame->format = ctx->sample_fmt;
    check(av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout), "set channel layout");
    frame->sample_rate = ctx->sample_rate;
    check(av_frame_get_buffer(frame.get(), 0), "allocate audio frame");
    // Planar format: one plane per channel. The length comes from the left channel, so the right
    // must be at least as long.
    std::memcpy(frame->data[0], song.left.data() + at, n * sizeof(float));
    std::memcpy(frame->data[1], song.right.data() + at, n * sizeof(float));
    frame->pts = static_cast<std::int64_t>(at);
    check(avcodec_send_frame(ctx.get(), frame.get()), "encode MP3");
    drain();
  }
  // A null frame makes the encoder release what it still holds; no audio can follow it.
  check(avcodec_send_frame(ctx.get(), nullptr), "flush the MP3 encoder");
  drain();

  // The program reads an ID3v1 tag from the last 128 bytes; this file must not seem to have one.
  const std::string_view tail(reinterpret_cast<const char*>(out.data() + out.size() - 128), 128);
  if (tail.find("TAG") != std::string_view::npos)
    throw std::runtime_error("the MP3 data happens to hold \"TAG\" in its last 128 bytes");
  return out;
}

}  // namespace mediagen
