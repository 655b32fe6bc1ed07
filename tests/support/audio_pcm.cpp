/*
 * Makes and reads the sound data that tests compare, with 16-bit interleaved samples as the common
 * form. Samples go out as an MP3 through FFmpeg or as a WAV image built byte by byte, and come
 * back from a media file through the decoder or from raw bytes on disk. Two helpers translate
 * between that form and the sample formats and plane layouts of FFmpeg frames. DiskAudio
 * separately points SDL's audio at files by changing environment variables for its lifetime, so it
 * has to exist before SDL's audio is initialised.
 */
#include "tests/support/audio_pcm.h"
#include "tests/support/stream_decoding.h"

#include "tests/support/media_encoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace test_support {
namespace {

// Full scale is 32768, so 0.5 becomes 16384 and -1.0 becomes -32768. 1.0 would be 32768, one more
// than 16 bits hold, and is clamped to 32767.
std::int16_t fromFloat(double x) {
  return static_cast<std::int16_t>(std::clamp<long>(std::lrint(x * 32768.0), -32768, 32767));
}

// One sample of channel c at index i of a decoded frame, as 16 bits.
std::int16_t sampleAt(const AVFrame* frame, int c, int i) {
  const int channels = frame->ch_layout.nb_channels;
  const auto format = static_cast<AVSampleFormat>(frame->format);
  const bool planar = av_sample_fmt_is_planar(format);
  const std::uint8_t* base = frame->extended_data[planar ? c : 0];
  // Planar frames keep one plane per channel, indexed by i alone. Packed frames keep everything in
  // plane 0: in stereo, sample 3 of channel 1 is at 3 * 2 + 1 = 7.
  const int at = planar ? i : i * channels + c;
  switch (av_get_packed_sample_fmt(format)) {
    // Unsigned 8-bit silence is 128, so 128 gives 0, 0 gives -32768 and 255 gives 32512.
    case AV_SAMPLE_FMT_U8: return static_cast<std::int16_t>((base[at] - 128) << 8);
    case AV_SAMPLE_FMT_S16: return reinterpret_cast<const std::int16_t*>(base)[at];
    case AV_SAMPLE_FMT_S32: return static_cast<std::int16_t>(reinterpret_cast<const std::int32_t*>(base)[at] >> 16);
    case AV_SAMPLE_FMT_FLT: return fromFloat(reinterpret_cast<const float*>(base)[at]);
    case AV_SAMPLE_FMT_DBL: return fromFloat(reinterpret_cast<const double*>(base)[at]);
    default: return 0;
  }
}

// Sample i of channel c of `samples` put into an encoder's frame in its own sample format.
void putSample(AVFrame* frame, int c, int i, std::int16_t s) {
  const auto format = static_cast<AVSampleFormat>(frame->format);
  const bool planar = av_sample_fmt_is_planar(format);
  std::uint8_t* base = frame->extended_data[planar ? c : 0];
  const int at = planar ? i : i * frame->ch_layout.nb_channels + c;
  switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_S16: reinterpret_cast<std::int16_t*>(base)[at] = s; break;
    // The inverse of the shift by 16 in sampleAt, so a value put in here reads back unchanged.
    case AV_SAMPLE_FMT_S32: reinterpret_cast<std::int32_t*>(base)[at] = static_cast<std::int32_t>(s) * 65536; break;
    case AV_SAMPLE_FMT_FLT: reinterpret_cast<float*>(base)[at] = static_cast<float>(s) / 32768.0f; break;
    default: break;
  }
}

}  // namespace

// The samples are interleaved, and a last group with fewer values than channels is dropped: 7
// values in stereo make 3 samples per channel. False means that some step failed, and a partly
// written file may then be left at path. No return frees anything here; the FFmpeg objects are
// held by o.
bool writeMp3(const std::string& path, int frequency, int channels, std::span<const std::int16_t> samples) {
  const AVCodec* codec = avcodec_find_encoder_by_name("libmp3lame");
  if (!codec || !codec->sample_fmts || channels < 1) return false;
  EncodingOwners o;
  if (avformat_alloc_output_context2(&o.out, nullptr, "mp3", path.c_str()) < 0) return false;
  // Together with the codec flag below, this keeps library version strings out of the file, so its
  // bytes do not depend on them.
  o.out->flags |= AVFMT_FLAG_BITEXACT;
  AVStream* stream = avformat_new_stream(o.out, nullptr);
  o.audio = avcodec_alloc_context3(codec);
  if (!stream || !o.audio) return false;
  o.audio->sample_rate = frequency;
  o.audio->sample_fmt = codec->sample_fmts[0];
  av_channel_layout_default(&o.audio->ch_layout, channels);
  // One tick is one sample, which is why pts below is simply the sample position.
  o.audio->time_base = AVRational{1, frequency};
  o.audio->bit_rate = 192000;
  o.audio->flags |= AV_CODEC_FLAG_BITEXACT;
  if (avcodec_open2(o.audio, codec, nullptr) < 0 || avcodec_parameters_from_context(stream->codecpar, o.audio) < 0)
    return false;
  // Only a proposal to the muxer: writing the header may replace the stream's time base.
  stream->time_base = o.audio->time_base;
  if (avio_open(&o.out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(o.out, nullptr) < 0)
    return false;
  o.frame = av_frame_alloc();
  o.packet = av_packet_alloc();
  if (!o.frame || !o.packet) return false;
  const int total = static_cast<int>(samples.size()) / channels;
  // frame_size is known only once the codec is open. With 1152 samples a frame, 2500 samples go
  // out as 1152, 1152 and 196.
  for (int at = 0; at < total; at += o.audio->frame_size) {
    // Unref also resets the frame's fields, so format, rate, layout and sample count are set anew
    // each round. av_frame_get_buffer needs them to size the new buffer.
    av_frame_unref(o.frame);
    o.frame->format = o.audio->sample_fmt;
    o.frame->sample_rate = frequency;
    if (av_channel_layout_copy(&o.frame->ch_layout, &o.audio->ch_layout) < 0) return false;
    o.frame->nb_samples = std::min(o.audio->frame_size, total - at);
    if (av_frame_get_buffer(o.frame, 0) < 0) return false;
    for (int i = 0; i < o.frame->nb_samples; ++i)
      for (int c = 0; c < channels; ++c)
        putSample(o.frame, c, i, samples[static_cast<std::size_t>(at + i) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)]);
    o.frame->pts = at;
    if (!encodeAndWrite(o.out, o.audio, stream, o.frame, o.packet)) return false;
  }
  // The null frame drains the encoder, which holds back its last packets; without it the end of
  // the sound would be missing. It must come before the trailer.
  if (!encodeAndWrite(o.out, o.audio, stream, nullptr, o.packet)) return false;
  return av_write_trailer(o.out) >= 0;
}

// The result is interleaved whatever the file's own layout. Frequency and channels are those of
// the last frame decoded; with no frame at all, samples stays empty.
Pcm decodeToPcm(const std::string& path) {
  Pcm pcm;
  StreamDecoding decoding(path, AVMEDIA_TYPE_AUDIO);
  decoding.forEachFrame([&](AVFrame* frame) {
    pcm.frequency = frame->sample_rate;
    pcm.channels = frame->ch_layout.nb_channels;
    for (int i = 0; i < frame->nb_samples; ++i)
      for (int c = 0; c < pcm.channels; ++c) pcm.samples.push_back(sampleAt(frame, c, i));
    return true;
  });
  return pcm;
}

std::vector<std::uint8_t> makeWav(int frequency, int channels, std::span<const std::int16_t> samples) {
  const std::size_t data = samples.size() * 2;
  // The header takes 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the data
  // chunk's head.
  std::vector<std::uint8_t> out(44 + data);
  std::size_t at = 0;
  // Lowest byte first, as WAV requires: 44100 in 4 bytes is 44 AC 00 00 in hex.
  const auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at++] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  const auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out[at++] = static_cast<std::uint8_t>(t[i]);
  };
  tag("RIFF");
  // The RIFF size leaves out its own 8 bytes of tag and length, hence 44 - 8 = 36.
  put(static_cast<std::uint32_t>(36 + data), 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);  // PCM
  put(static_cast<std::uint32_t>(channels), 2);
  put(static_cast<std::uint32_t>(frequency), 4);
  // Bytes per second, then bytes per sample of all channels: 44100 Hz stereo gives 176400 and 4.
  put(static_cast<std::uint32_t>(frequency * channels * 2), 4);
  put(static_cast<std::uint32_t>(channels * 2), 2);
  put(16, 2);
  tag("data");
  put(static_cast<std::uint32_t>(data), 4);
  for (std::int16_t s : samples) put(static_cast<std::uint16_t>(s), 2);
  return out;
}

bool writeFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// fromByte skips a header, such as the 44 bytes of makeWav. An odd byte at the end is ignored, and
// a file that can't be opened or ends before fromByte gives no samples.
std::vector<std::int16_t> readSamples(const std::string& path, std::size_t fromByte) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples;
  for (std::size_t i = fromByte; i + 1 < bytes.size(); i += 2)
    samples.push_back(static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                static_cast<std::uint8_t>(bytes[i + 1]) << 8));
  return samples;
}

// A negative delay becomes an empty value, which removes the variable and leaves SDL to its
// default; 0 is passed on as 0.
DiskAudio::DiskAudio(int delayMs) {
  char pattern[] = "/tmp/mirel-audio-XXXXXX";
  if (mkdtemp(pattern)) folder_ = pattern;
  const auto set = [this](const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    // A single zero byte marks a variable that was not set. No real value can contain one, so a
    // variable set to an empty string is still told apart and restored as such.
    saved_.emplace_back(name, old ? std::string(old) : std::string(1, '\0'));
    if (value.empty()) unsetenv(name); else setenv(name, value.c_str(), 1);
  };
  set("SDL_AUDIODRIVER", "disk");
  set("SDL_DISKAUDIOFILE", output());
  set("SDL_DISKAUDIOFILEIN", input());
  set("SDL_DISKAUDIODELAY", delayMs >= 0 ? std::to_string(delayMs) : std::string());
}

std::size_t DiskAudio::outputBytes() const {
  std::error_code ec;
  // The error code form makes a file that does not exist yet count as 0 bytes instead of throwing.
  const auto size = std::filesystem::file_size(output(), ec);
  return ec ? 0 : static_cast<std::size_t>(size);
}

DiskAudio::~DiskAudio() {
  // Undone in reverse, so that a name saved twice would end with its oldest value.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second == std::string(1, '\0')) unsetenv(it->first.c_str());
    else setenv(it->first.c_str(), it->second.c_str(), 1);
  }
  if (!folder_.empty()) std::filesystem::remove_all(folder_);
}

}  // namespace test_support
