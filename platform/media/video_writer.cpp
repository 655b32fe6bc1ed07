// The video file writer: libx264 through libavcodec for the pictures, FFmpeg's AAC encoder for the
// sound, libavformat's muxers, libswscale for the Device layout to 4:2:0.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/media/video_writer.h"

namespace platform {
namespace {

// x264's constant quality (its rate factor) and speed preset: pictures indistinguishable from the
// window's at a glance, written several times faster than real time.
constexpr const char* kQuality = "20";
constexpr const char* kPreset = "veryfast";
// Bits per second for the whole stereo track, not for each channel.
constexpr std::int64_t kSoundBitRate = 192000;
constexpr int kChannels = 2;

// av_strerror fills the buffer with a generic text even for a code it does not know, so the result
// can be used without checking the call.
std::string describe(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

// Owns every FFmpeg object of one file. The pointers start null and the FFmpeg free functions
// accept null, so open can give up at any step and the destructor releases whatever exists by
// then. The two AVStream pointers are borrowed: they belong to format and go with it.
struct VideoWriter::Impl {
  ~Impl() {
    sws_freeContext(scaler);
    avcodec_free_context(&video);
    avcodec_free_context(&sound);
    av_frame_free(&picture);
    av_frame_free(&samples);
    av_packet_free(&packet);
    if (format) {
      // After a successful finish pb is already null. It is still open here when finish was not
      // reached or failed earlier, and must be closed before the context that holds it is freed.
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Returns false so that callers can record the error and leave in one statement. A code of 0
  // means there is no FFmpeg error text to append.
  bool fail(const std::string& what, int code = 0) {
    error = code ? what + ": " + describe(code) : what;
    return false;
  }

  // A stream of the file for an opened encoder, in its time base and described by it; nullptr
  // (with the error set) when it cannot be made.
  AVStream* addStream(const AVCodecContext* encoder, const std::string& kind) {
    AVStream* stream = avformat_new_stream(format, nullptr);
    if (!stream) {
      fail("out of memory");
      return nullptr;
    }
    // Only a proposal: the muxer may choose another time base when the header is written, which is
    // why drain converts the timestamps of each packet.
    stream->time_base = encoder->time_base;
    if (const int r = avcodec_parameters_from_context(stream->codecpar, encoder); r < 0) {
      fail("cannot describe the " + kind + " stream", r);
      return nullptr;
    }
    return stream;
  }

  bool openVideo(const Settings& s) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) return fail("no H.264 encoder (libx264) in this FFmpeg");
    video = avcodec_alloc_context3(codec);
    if (!video) return fail("out of memory");
    video->width = s.width;
    video->height = s.height;
    // One tick per picture, so a picture's timestamp is simply its index: at 25 fps picture 50 is
    // shown at 2 seconds.
    video->time_base = AVRational{1, s.fps};
    video->framerate = AVRational{s.fps, 1};
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    // At most ten seconds between key frames, which bounds how far a seek has to decode: 250
    // pictures at 25 fps.
    video->gop_size = s.fps * 10;
    // Such containers keep the codec's parameter sets in their header instead of in the packets.
    // The flag has to be set before avcodec_open2, which then produces the extradata that
    // addStream copies into the stream.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(video->priv_data, "preset", kPreset, 0);
    av_opt_set(video->priv_data, "crf", kQuality, 0);
    if (const int r = avcodec_open2(video, codec, nullptr); r < 0) return fail("cannot open the H.264 encoder", r);
    videoStream = addStream(video, "video");
    if (!videoStream) return false;
    videoStream->avg_frame_rate = video->framerate;
    picture = av_frame_alloc();
    if (!picture) return fail("out of memory");
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = s.width;
    picture->height = s.height;
    if (const int r = av_frame_get_buffer(picture, 0); r < 0) return fail("out of memory", r);
    // Source and target have the same size, so this converts only colour and chroma resolution.
    // BGR0 reads four bytes per pixel, blue first, and ignores the fourth.
    scaler = sws_getContext(s.width, s.height, AV_PIX_FMT_BGR0, s.width, s.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                            nullptr, nullptr, nullptr);
    if (!scaler) return fail("cannot convert pictures to 4:2:0");
    return true;
  }

  bool openSound(const Settings& s) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) return fail("no AAC encoder in this FFmpeg");
    sound = avcodec_alloc_context3(codec);
    if (!sound) return fail("out of memory");
    // Planar float: each channel has its own plane, so encodeGathered has to split the interleaved
    // input.
    sound->sample_fmt = AV_SAMPLE_FMT_FLTP;
    sound->sample_rate = s.frequency;
    av_channel_layout_default(&sound->ch_layout, kChannels);
    sound->bit_rate = kSoundBitRate;
    sound->time_base = AVRational{1, s.frequency};
    if (format->oformat->flags & AVFMT_GLOBALHEADER) sound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int r = avcodec_open2(sound, codec, nullptr); r < 0) return fail("cannot open the AAC encoder", r);
    soundStream = addStream(sound, "sound");
    if (!soundStream) return false;
    samples = av_frame_alloc();
    if (!samples) return fail("out of memory");
    samples->format = AV_SAMPLE_FMT_FLTP;
    samples->sample_rate = s.frequency;
    // The encoder sets frame_size when it is opened, so this cannot move above avcodec_open2. The
    // size also fixes the buffer allocated below and the length of pending.
    samples->nb_samples = sound->frame_size;
    av_channel_layout_default(&samples->ch_layout, kChannels);
    if (const int r = av_frame_get_buffer(samples, 0); r < 0) return fail("out of memory", r);
    return true;
  }

  // Hands everything the encoder has ready to the muxer.
  bool drain(AVCodecContext* codec, AVStream* stream) {
    for (;;) {
      const int got = avcodec_receive_packet(codec, packet);
      // EAGAIN means the encoder wants more input before it gives another packet; EOF means that a
      // flush is complete. Both are the normal end of the loop.
      if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
      if (got < 0) return fail("encoding failed", got);
      // From encoder ticks to stream ticks: at 25 fps, timestamp 3 becomes 120 in a stream that
      // counts milliseconds.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // Takes over the packet's data and leaves the packet blank, so the one packet serves every
      // round and both encoders. The muxer may hold data back to order sound and pictures by time.
      if (const int r = av_interleaved_write_frame(format, packet); r < 0) return fail("cannot write the file", r);
    }
  }

  // A null frame starts the encoder's flush, after which it accepts no more frames. Draining after
  // each send keeps the encoder's output from filling up and blocking the next send.
  bool encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
    if (const int r = avcodec_send_frame(codec, frame); r < 0) return fail("encoding failed", r);
    return drain(codec, stream);
  }

  // The gathered sound (at most one encoder frame) as the next frame.
  bool encodeGathered() {
    if (gathered == 0) return true;
    // The encoder may still hold a reference to the previous frame's buffer; in that case the
    // frame gets a new one, so the samples written below don't change sound already handed over.
    if (const int r = av_frame_make_writable(samples); r < 0) return fail("out of memory", r);
    // Smaller than a full frame only for the remainder that finish sends. With frames of 1024,
    // 44100 sound frames make 43 full ones and a last one of 68, whose timestamp is 44032.
    samples->nb_samples = static_cast<int>(gathered);
    auto* left = reinterpret_cast<float*>(samples->data[0]);
    auto* right = reinterpret_cast<float*>(samples->data[1]);
    for (std::size_t i = 0; i < gathered; ++i) {
      // Maps 16-bit samples to -1 up to just below 1: -32768 gives -1.0, 16384 gives 0.5.
      left[i] = pending[2 * i] / 32768.0f;
      right[i] = pending[2 * i + 1] / 32768.0f;
    }
    samples->pts = soundFrames;
    soundFrames += static_cast<std::int64_t>(gathered);
    gathered = 0;
    return encode(sound, soundStream, samples);
  }

  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* sound = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* soundStream = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* samples = nullptr;
  AVPacket* packet = av_packet_alloc();
  SwsContext* scaler = nullptr;
  int width = 0;
  int height = 0;
  // Timestamp of the next picture; soundFrames is its counterpart for sound, counted in sample
  // frames.
  std::int64_t pictures = 0;
  std::int64_t soundFrames = 0;
  std::vector<std::int16_t> pending;  // one encoder frame of interleaved sound being gathered
  std::size_t gathered = 0;           // frames of it
  // Set as soon as finish starts, even if it then fails, so no more pictures or sound are taken.
  bool finished = false;
  std::string error;
};

std::unique_ptr<VideoWriter> VideoWriter::open(const Settings& s, std::string* error) {
  auto d = std::make_unique<Impl>();
  d->width = s.width;
  d->height = s.height;
  auto failed = [&](const std::string& what, int code = 0) {
    d->fail(what, code);
    if (error) *error = d->error;
    return nullptr;
  };
  if (s.width <= 0 || s.height <= 0 || s.fps <= 0 || s.frequency <= 0) return failed("no size, rate or sound rate");
  if (!d->packet) return failed("out of memory");
  // The encoders' banners and statistics (libx264 prints its settings) are not the program's to
  // show; errors still are.
  if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
  // Comes before the encoders because openVideo and openSound read the container's flags and add
  // their streams to this context.
  if (const int r = avformat_alloc_output_context2(&d->format, nullptr, s.container.c_str(), s.path.c_str()); r < 0)
    return failed("no container " + s.container, r);
  // No random identifiers or dates in the file: the same frames give the same bytes.
  d->format->flags |= AVFMT_FLAG_BITEXACT;
  // The error is already recorded in d; passing it on with code 0 copies it to the caller
  // unchanged.
  if (!d->openVideo(s) || !d->openSound(s)) return failed(d->error);
  d->pending.assign(static_cast<std::size_t>(d->sound->frame_size) * kChannels, 0);
  // The path is opened only once both encoders work, so a failure before this leaves an existing
  // file of that name untouched.
  if (const int r = avio_open(&d->format->pb, s.path.c_str(), AVIO_FLAG_WRITE); r < 0)
    return failed("cannot write " + s.path, r);
  // Needs both streams in place, since the header describes them.
  if (const int r = avformat_write_header(d->format, nullptr); r < 0) return failed("cannot write " + s.path, r);
  return std::unique_ptr<VideoWriter>(new VideoWriter(std::move(d)));
}

VideoWriter::VideoWriter(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}

VideoWriter::~VideoWriter() = default;

bool VideoWriter::writePicture(const Bitmap& picture) {
  if (d_->finished) return d_->fail("the file is finished");
  if (picture.width() != d_->width || picture.height() != d_->height || picture.format() != PixelFormat::Device)
    return d_->fail("a picture of another size or layout");
  if (const int r = av_frame_make_writable(d_->picture); r < 0) return d_->fail("out of memory", r);
  const std::uint8_t* planes[1] = {picture.row(0)};
  const int strides[1] = {picture.stride()};
  sws_scale(d_->scaler, planes, strides, 0, d_->height, d_->picture->data, d_->picture->linesize);
  d_->picture->pts = d_->pictures++;
  return d_->encode(d_->video, d_->videoStream, d_->picture);
}

// Cuts pieces of any length into encoder frames. With frames of 1024 and 1000 gathered, a call
// with 1500 takes 24 and encodes, takes 1024 and encodes, then keeps 452 for the next call.
bool VideoWriter::writeSound(std::span<const std::int16_t> interleaved) {
  if (d_->finished) return d_->fail("the file is finished");
  const std::size_t frameSize = d_->pending.size() / kChannels;
  std::size_t at = 0;
  const std::size_t frames = interleaved.size() / kChannels;
  while (at < frames) {
    const std::size_t n = std::min(frameSize - d_->gathered, frames - at);
    std::copy_n(interleaved.data() + at * kChannels, n * kChannels, d_->pending.data() + d_->gathered * kChannels);
    d_->gathered += n;
    at += n;
    if (d_->gathered == frameSize && !d_->encodeGathered()) return false;
  }
  return true;
}

bool VideoWriter::finish() {
  if (d_->finished) return d_->error.empty();
  d_->finished = true;
  // The partial last frame has to go in before the null frames below end the encoders' input.
  if (!d_->encodeGathered()) return false;
  if (!d_->encode(d_->video, d_->videoStream, nullptr) || !d_->encode(d_->sound, d_->soundStream, nullptr)) return false;
  // Writes out packets the muxer still holds for interleaving, so both encoders must be drained
  // first.
  if (const int r = av_write_trailer(d_->format); r < 0) return d_->fail("cannot finish the file", r);
  // Closing flushes buffered output, so a write error can surface only here. It also sets pb to
  // null, which keeps the destructor from closing it again.
  if (const int r = avio_closep(&d_->format->pb); r < 0) return d_->fail("cannot finish the file", r);
  return true;
}

const std::string& VideoWriter::error() const { return d_->error; }

std::string containerForPath(const std::string& path) {
  // Searching for the slash too keeps a dot in a folder name from counting: "clips.v2/take" stops
  // at the slash and gives an empty result, while "clips.v2/take.MKV" gives "matroska".
  const std::size_t dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.') return {};
  std::string ext = path.substr(dot + 1);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // non-ASCII bytes can be as plain char.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "mkv") return "matroska";
  if (ext == "mp4") return "mp4";
  return {};
}

}  // namespace platform
