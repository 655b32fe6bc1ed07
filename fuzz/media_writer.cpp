/*
 * Generates small media files by driving FFmpeg's libraries. One writer synthesises bars and a
 * tone and runs them through FFmpeg encoders; the other fills in the stream parameters itself and
 * muxes ready-made packets, so no codec context is opened. Both keep their FFmpeg objects in one
 * owner object and follow the order the muxer demands: streams described, header, packets,
 * trailer. A false return can leave a partial file at the path, which the caller has to deal with.
 */
#include "fuzz/media_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <numbers>

#include "tests/support/media_encoding.h"
#include "tools/mediagen/msvideo1.h"

namespace fuzz_support {
namespace {

using Owners = test_support::EncodingOwners;

// Returns an opened encoder that the caller owns, or nullptr. The callback runs before the open
// because size, format, rate and time base must be known by then.
AVCodecContext* openEncoder(const AVCodec* codec, AVFormatContext* out, AVStream* stream,
                            const std::function<void(AVCodecContext*)>& setUp) {
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (!c) return nullptr;
  setUp(c);
  // Bit-exact mode and a single thread keep the output from varying between runs.
  c->flags |= AV_CODEC_FLAG_BITEXACT;
  c->thread_count = 1;
  // Such containers store the codec configuration once in their header instead of in the packets,
  // and the encoder must know this before it is opened.
  if (out->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // The parameters are copied only after the open, since the open may produce configuration data
  // the muxer needs.
  if (avcodec_open2(c, codec, nullptr) < 0 || avcodec_parameters_from_context(stream->codecpar, c) < 0) {
    avcodec_free_context(&c);
    return nullptr;
  }
  // This is only a request: the muxer may choose another time base when the header is written.
  stream->time_base = c->time_base;
  return c;
}

// The tone's sample n of channel ch in the encoder's sample format.
void putSample(AVFrame* f, int index, int ch, double v) {
  const auto fmt = static_cast<AVSampleFormat>(f->format);
  const bool planar = av_sample_fmt_is_planar(fmt);
  const int channels = f->ch_layout.nb_channels;
  // Planar formats have one buffer per channel, interleaved ones a single shared buffer. Sample 5
  // of channel 1 in stereo is element 5 of the second buffer, or element 5 * 2 + 1 = 11 of the
  // only one.
  const int at = planar ? index : index * channels + ch;
  std::uint8_t* base = f->data[planar ? ch : 0];
  // Mapping to the packed variant lets one case serve both layouts, as the position is already
  // settled.
  switch (av_get_packed_sample_fmt(fmt)) {
    // Unsigned 8-bit sound is centred on 128, so 0.4 is stored as 128 + 51 = 179.
    case AV_SAMPLE_FMT_U8: base[at] = static_cast<std::uint8_t>(128 + std::lround(v * 127)); break;
    case AV_SAMPLE_FMT_S16: reinterpret_cast<std::int16_t*>(base)[at] = static_cast<std::int16_t>(std::lround(v * 32767)); break;
    case AV_SAMPLE_FMT_S32: reinterpret_cast<std::int32_t*>(base)[at] = static_cast<std::int32_t>(std::lround(v * 2147483647.0)); break;
    case AV_SAMPLE_FMT_FLT: reinterpret_cast<float*>(base)[at] = static_cast<float>(v); break;
    case AV_SAMPLE_FMT_DBL: reinterpret_cast<double*>(base)[at] = v; break;
    default: break;
  }
}

}  // namespace

bool writeMedia(const std::string& path, const char* container, const PictureTrack& p, const SoundTrack& s,
                const std::string& title, const std::string& artist) {
  Owners o;
  if (avformat_alloc_output_context2(&o.out, nullptr, container, path.c_str()) < 0) return false;
  o.out->flags |= AVFMT_FLAG_BITEXACT;
  if (!title.empty()) av_dict_set(&o.out->metadata, "title", title.c_str(), 0);
  if (!artist.empty()) av_dict_set(&o.out->metadata, "artist", artist.c_str(), 0);

  AVStream* videoStream = nullptr;
  if (p.encoder) {
    const AVCodec* codec = avcodec_find_encoder_by_name(p.encoder);
    if (!codec) return false;
    videoStream = avformat_new_stream(o.out, nullptr);
    if (!videoStream) return false;
    o.video = openEncoder(codec, o.out, videoStream, [&](AVCodecContext* c) {
      c->width = p.width;
      c->height = p.height;
      c->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_BGR24;  // raw takes any
      c->time_base = AVRational{1, p.framesPerSecond};
      c->framerate = AVRational{p.framesPerSecond, 1};
      // Asks for a key picture at least every three pictures, so even a five-picture file has more
      // than one.
      c->gop_size = 3;
      // Lets FFmpeg open encoders it marks as experimental, which it otherwise refuses.
      c->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    });
    if (!o.video) return false;
  }
  AVStream* audioStream = nullptr;
  if (s.encoder) {
    const AVCodec* codec = avcodec_find_encoder_by_name(s.encoder);
    // An encoder that lists no sample formats is refused, because the first listed one is used
    // below.
    if (!codec || !codec->sample_fmts) return false;
    audioStream = avformat_new_stream(o.out, nullptr);
    if (!audioStream) return false;
    o.audio = openEncoder(codec, o.out, audioStream, [&](AVCodecContext* c) {
      c->sample_rate = s.frequency;
      c->sample_fmt = codec->sample_fmts[0];
      av_channel_layout_default(&c->ch_layout, s.channels);
      // One tick is one sample, so the sound timestamps below are plain sample counts.
      c->time_base = AVRational{1, s.frequency};
      if (s.bitRate) c->bit_rate = s.bitRate;
      c->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    });
    if (!o.audio) return false;
  }
  // Formats flagged this way do their own input and output, so no file is opened for them.
  if (!(o.out->oformat->flags & AVFMT_NOFILE) && avio_open(&o.out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (avformat_write_header(o.out, nullptr) < 0) return false;
  o.frame = av_frame_alloc();
  o.packet = av_packet_alloc();
  if (!o.frame || !o.packet) return false;

  if (o.video) {
    // Colour bars that move one step a frame, made in BGR24 and converted to the encoder's format.
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(p.width) * p.height * 3);
    // Source and target sizes are equal, so this changes only the pixel format.
    o.scaler = sws_getContext(p.width, p.height, AV_PIX_FMT_BGR24, p.width, p.height, o.video->pix_fmt, SWS_POINT,
                              nullptr, nullptr, nullptr);
    if (!o.scaler) return false;
    for (int i = 0; i < p.frames; ++i) {
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
          std::uint8_t* px = &bgr[(static_cast<std::size_t>(y) * p.width + x) * 3];
          // Bars are 4 pixels wide and repeat after 24. At x = 5 in picture 3 the bar is 8 / 4 =
          // 2, giving blue 100 and green 175.
          const int bar = ((x + i) / 4) % 6;
          px[0] = static_cast<std::uint8_t>(bar * 50);
          px[1] = static_cast<std::uint8_t>(255 - bar * 40);
          px[2] = static_cast<std::uint8_t>(y * 255 / p.height);
        }
      // Unreferencing also resets the frame's fields, so format and size are set again before a
      // new buffer is requested. The fresh buffer matters because the encoder may still hold the
      // previous one.
      av_frame_unref(o.frame);
      o.frame->format = o.video->pix_fmt;
      o.frame->width = p.width;
      o.frame->height = p.height;
      if (av_frame_get_buffer(o.frame, 0) < 0) return false;
      const std::uint8_t* src[1] = {bgr.data()};
      const int srcStride[1] = {p.width * 3};
      sws_scale(o.scaler, src, srcStride, 0, p.height, o.frame->data, o.frame->linesize);
      // A step above 1 leaves gaps in time: step 3 gives timestamps 0, 3, 6.
      o.frame->pts = i * p.frameStep;
      if (!test_support::encodeAndWrite(o.out, o.video, videoStream, o.frame, o.packet)) return false;
    }
    // A null frame drains the pictures the encoder still holds back; it accepts no more after
    // this.
    if (!test_support::encodeAndWrite(o.out, o.video, videoStream, nullptr, o.packet)) return false;
  }
  if (o.audio) {
    const int total = static_cast<int>(s.seconds * s.frequency);
    // A frame size of 0 means the encoder takes any count, as PCM does, so 1024 is used.
    const int chunk = o.audio->frame_size > 0 ? o.audio->frame_size : 1024;
    for (int at = 0; at < total; at += chunk) {
      av_frame_unref(o.frame);
      o.frame->format = o.audio->sample_fmt;
      o.frame->sample_rate = s.frequency;
      if (av_channel_layout_copy(&o.frame->ch_layout, &o.audio->ch_layout) < 0) return false;
      // Fixed-size encoders get full frames to the end, so the tone may run past the requested
      // length: 3200 samples in frames of 1152 become 3456. Otherwise the last chunk is just the
      // remainder.
      o.frame->nb_samples = std::min(chunk, o.audio->frame_size > 0 ? chunk : total - at);
      if (av_frame_get_buffer(o.frame, 0) < 0) return false;
      // The phase counts from the start of the file, not of the chunk, so the tone has no clicks
      // at chunk borders. Channel 0 sounds at 440 Hz and channel 1 at 550 Hz.
      for (int k = 0; k < o.frame->nb_samples; ++k)
        for (int ch = 0; ch < s.channels; ++ch)
          putSample(o.frame, k, ch, 0.4 * std::sin(2 * std::numbers::pi * (440.0 + 110 * ch) * (at + k) / s.frequency));
      o.frame->pts = at;
      if (!test_support::encodeAndWrite(o.out, o.audio, audioStream, o.frame, o.packet)) return false;
    }
    if (!test_support::encodeAndWrite(o.out, o.audio, audioStream, nullptr, o.packet)) return false;
  }
  // The trailer completes the file, so its failure counts as failure of the whole write.
  return av_write_trailer(o.out) >= 0;
}

// The frame rate must be above zero, as it divides the sample rate below.
bool writeMsVideo1Avi(const std::string& path, int width, int height, int frames, int framesPerSecond) {
  Owners o;
  if (avformat_alloc_output_context2(&o.out, nullptr, "avi", path.c_str()) < 0) return false;
  o.out->flags |= AVFMT_FLAG_BITEXACT;
  AVStream* vs = avformat_new_stream(o.out, nullptr);
  AVStream* as = avformat_new_stream(o.out, nullptr);
  if (!vs || !as) return false;
  vs->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
  vs->codecpar->codec_id = AV_CODEC_ID_MSVIDEO1;
  vs->codecpar->width = width;
  vs->codecpar->height = height;
  vs->codecpar->format = AV_PIX_FMT_RGB555LE;
  vs->codecpar->bits_per_coded_sample = 16;
  vs->time_base = {1, framesPerSecond};
  vs->avg_frame_rate = vs->r_frame_rate = {framesPerSecond, 1};
  as->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
  as->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
  as->codecpar->sample_rate = 44100;
  av_channel_layout_default(&as->codecpar->ch_layout, 2);
  as->codecpar->bits_per_coded_sample = 16;
  // One stereo sample takes 2 channels * 2 bytes = 4 bytes, which also gives the bit rate below.
  as->codecpar->block_align = 4;
  as->codecpar->bit_rate = 44100 * 4 * 8;
  as->time_base = {1, 44100};
  if (avio_open(&o.out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (avformat_write_header(o.out, nullptr) < 0) return false;
  o.packet = av_packet_alloc();
  if (!o.packet) return false;
  // Copies the bytes into a packet of its own, so the caller's vectors may go away afterwards.
  // Timestamps count pictures for video and samples for sound, in the time bases requested above.
  auto write = [&](AVStream* st, const std::uint8_t* data, std::size_t size, std::int64_t pts, bool key) {
    av_packet_unref(o.packet);
    if (av_new_packet(o.packet, static_cast<int>(size)) < 0) return false;
    std::memcpy(o.packet->data, data, size);
    // Decoding order equals display order here, so both timestamps are the same.
    o.packet->pts = o.packet->dts = pts;
    o.packet->stream_index = st->index;
    if (key) o.packet->flags |= AV_PKT_FLAG_KEY;
    return av_interleaved_write_frame(o.out, o.packet) >= 0;
  };
  // Whole samples only: 25 pictures a second give 1764 each, while 24 give 1837 and drop half a
  // sample per picture.
  const int samplesPerFrame = 44100 / framesPerSecond;
  mediagen::MsVideo1Encoder encoder(width, height);
  for (int i = 0; i < frames; ++i) {
    std::vector<std::int16_t> sound(static_cast<std::size_t>(samplesPerFrame) * 2);
    for (int k = 0; k < samplesPerFrame; ++k)
      sound[2 * static_cast<std::size_t>(k)] = sound[2 * static_cast<std::size_t>(k) + 1] =
          static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * 440 * (i * samplesPerFrame + k) / 44100.0));
    // The size is in bytes, two per value: 1764 stereo samples are 3528 values, or 7056 bytes.
    if (!write(as, reinterpret_cast<const std::uint8_t*>(sound.data()), sound.size() * 2,
               static_cast<std::int64_t>(i) * samplesPerFrame, true))
      return false;
    mediagen::Image picture(width, height, 3);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        std::uint8_t* px = picture.at(x, y);
        px[0] = static_cast<std::uint8_t>(((x + i) / 4 % 2) * 200);
        px[1] = static_cast<std::uint8_t>((y / 4 % 2) * 180);
        px[2] = static_cast<std::uint8_t>(40 * i);
      }
    // Pictures 0, 3, 6 and so on are key pictures. The same flag goes to the encoder and the
    // packet, so the container's marking matches the coded data.
    const bool key = i % 3 == 0;
    const std::vector<std::uint8_t> coded = encoder.encode(picture, key);
    if (!write(vs, coded.data(), coded.size(), i, key)) return false;
  }
  return av_write_trailer(o.out) >= 0;
}

// A file that cannot be opened gives the same empty result as an empty file.
std::vector<std::uint8_t> readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace fuzz_support
