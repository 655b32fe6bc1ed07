// The video player's worker: FFmpeg demuxing and decoding, pacing by timestamps, libswscale
// conversion to the window's size, and the sound track pushed into the mixer.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/internal/media_input.h"
#include "platform/core/clock.h"
#include "platform/audio/internal/stereo_resampler.h"
#include "platform/media/internal/packed_colour_table.h"
#include "platform/media/internal/video_decoding.h"

namespace platform {
namespace {

// The program's clock: the steady one, or the virtual clock of a rendering, whose frames are then
// due at the same moments every time.
using Duration = ClockTime;

constexpr int kChannels = 2;
// Sound decoded but not yet taken by the mixer's ring: no more packets are read beyond this, so a
// file with long stretches of sound between its pictures cannot pile up sound in memory.
constexpr std::size_t kSoundBacklogFrames = 44100;
// How long the worker sleeps while the ring is full or nothing else is due; short enough to keep
// the ring topped up while it waits for a frame's time.
constexpr auto kPause = std::chrono::milliseconds(5);
// The latest time a frame is shown at, in seconds from the first frame (about 31 years): far
// within what the pacing clock can count.
constexpr double kLatestSeconds = 1e9;

struct CodecFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;

CodecPtr openDecoder(const AVStream* stream) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  CodecPtr context(avcodec_alloc_context3(codec));
  if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) return nullptr;
  context->thread_count = 1;  // the play's one worker thread decodes
  if (avcodec_open2(context.get(), codec, nullptr) < 0) return nullptr;
  return context;
}

class Decoding {
 public:
  Decoding(audio::StreamId sound, int frequency, VideoShared& shared, const VideoReports& reports,
           const std::stop_token& stop, VideoPacing pacing)
      : sound_(sound), resampler_(frequency), shared_(shared), reports_(reports), stop_(stop), pacing_(pacing) {}
  ~Decoding() { sws_freeContext(scaler_); }

  void run(const std::string& path);

 private:
  enum class Step { kFrame, kWait, kEnd };

  bool open(const std::string& path);
  Step advance();
  void decodeSound();
  void feedSound();
  double timestampOf(const AVFrame& frame);
  void deliver();

  audio::StreamId sound_;
  StereoResampler resampler_;
  VideoShared& shared_;
  const VideoReports& reports_;
  const std::stop_token& stop_;
  const VideoPacing pacing_;

  std::unique_ptr<MediaInput> input_;
  AVFormatContext* format_ = nullptr;
  CodecPtr video_;
  CodecPtr audio_;
  int videoIndex_ = -1;
  int audioIndex_ = -1;
  std::unique_ptr<AVPacket, PacketFree> packet_{av_packet_alloc()};
  std::unique_ptr<AVFrame, FrameFree> picture_{av_frame_alloc()};
  std::unique_ptr<AVFrame, FrameFree> samples_{av_frame_alloc()};
  bool fileEnded_ = false;
  bool videoEnded_ = false;

  // Sound decoded and resampled, from soundDone_ on not yet in the ring.
  std::vector<std::int16_t> pendingSound_;
  std::size_t soundDone_ = 0;

  // Pacing: the clock starts with the first frame; a frame is due at start + its timestamp.
  bool clockStarted_ = false;
  ClockTime start_{0};
  std::int64_t firstTimestamp_ = AV_NOPTS_VALUE;
  double lastSeconds_ = -1;

  SwsContext* scaler_ = nullptr;
  PackedColourTable colours_;  // for frames of a 16-bit layout
  Bitmap native_;     // the picture in the Device layout at its own size, before the stretch
  VideoFrame frame_;  // the frame being filled; the mailbox hands back a spare for the next
};

bool Decoding::open(const std::string& path) {
  MediaInput::Failure failure = MediaInput::Failure::kNone;
  input_ = MediaInput::open(path, &failure, [this] { return stop_.stop_requested(); });
  if (!input_ || !packet_ || !picture_ || !samples_) return false;
  format_ = input_->format();
  const AVCodec* unused = nullptr;
  videoIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &unused, 0);
  if (videoIndex_ >= 0) video_ = openDecoder(format_->streams[videoIndex_]);
  if (!video_) videoIndex_ = -1;
  if (sound_) {
    audioIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &unused, 0);
    if (audioIndex_ >= 0) audio_ = openDecoder(format_->streams[audioIndex_]);
    if (!audio_) audioIndex_ = -1;
  } else {
    // No output to hear it: the sound track is not decoded. A file holding sound alone still
    // counts as playable: it is read through to its end.
    audioIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &unused, 0);
    if (audioIndex_ >= 0 && !avcodec_find_decoder(format_->streams[audioIndex_]->codecpar->codec_id)) audioIndex_ = -1;
  }
  if (videoIndex_ < 0 && audioIndex_ < 0) return false;
  for (unsigned i = 0; i < format_->nb_streams; ++i)
    if (static_cast<int>(i) != videoIndex_ && static_cast<int>(i) != audioIndex_)
      format_->streams[i]->discard = AVDISCARD_ALL;
  if (videoIndex_ >= 0) {
    const AVStream* stream = format_->streams[videoIndex_];
    if (stream->start_time != AV_NOPTS_VALUE) firstTimestamp_ = stream->start_time;
  }
  return true;
}

// Reads and decodes until a picture is decoded (kFrame), the sound backlog is full (kWait) or the
// file is over (kEnd). Damaged packets are skipped.
Decoding::Step Decoding::advance() {
  for (;;) {
    if (stop_.stop_requested()) return Step::kEnd;
    if (video_ && !videoEnded_) {
      const int got = avcodec_receive_frame(video_.get(), picture_.get());
      if (got == 0) return Step::kFrame;
      // After the file's end the decoder only gives what it holds; anything else ends it.
      if (got == AVERROR_EOF || fileEnded_) videoEnded_ = true;
    }
    if (fileEnded_) return Step::kEnd;
    if (pendingSound_.size() - soundDone_ > kSoundBacklogFrames * kChannels) return Step::kWait;
    if (av_read_frame(format_, packet_.get()) < 0) {
      // The end of the file, or a file that cannot be read any more: what was read plays out.
      fileEnded_ = true;
      if (video_) avcodec_send_packet(video_.get(), nullptr);
      if (audio_) {
        avcodec_send_packet(audio_.get(), nullptr);
        decodeSound();
        resampler_.flush(pendingSound_);
      }
      continue;
    }
    if (packet_->stream_index == videoIndex_ && video_) {
      avcodec_send_packet(video_.get(), packet_.get());
    } else if (packet_->stream_index == audioIndex_ && audio_) {
      if (avcodec_send_packet(audio_.get(), packet_.get()) == 0) decodeSound();
    }
    av_packet_unref(packet_.get());
  }
}

void Decoding::decodeSound() {
  while (avcodec_receive_frame(audio_.get(), samples_.get()) == 0) {
    if (soundDone_ > 0) {  // what the ring has taken goes before more is added
      pendingSound_.erase(pendingSound_.begin(), pendingSound_.begin() + static_cast<std::ptrdiff_t>(soundDone_));
      soundDone_ = 0;
    }
    resampler_.convert(*samples_, pendingSound_);
    av_frame_unref(samples_.get());
  }
}

// Hands the ring as much of the pending sound as it takes.
void Decoding::feedSound() {
  if (soundDone_ >= pendingSound_.size()) return;
  if (!sound_) {
    pendingSound_.clear();
    soundDone_ = 0;
    return;
  }
  const std::span<const std::int16_t> rest(pendingSound_.data() + soundDone_, pendingSound_.size() - soundDone_);
  const std::size_t taken = audio::pushFrames(sound_, rest);
  if (taken == 0 && audio::lastError() == audio::kErrorHandle) {
    sound_ = 0;  // the output has been shut down under the video: play on silently
    return;
  }
  soundDone_ += taken * kChannels;
  if (soundDone_ == pendingSound_.size()) {
    pendingSound_.clear();
    soundDone_ = 0;
  }
}

// A frame's time in seconds from the first, held between 0 and kLatestSeconds. A damaged file's
// timestamps can lie thousands of years apart, and the pacing clock counts nanoseconds in 64 bits;
// the difference is taken in doubles, as two such timestamps can be farther apart than 64 bits hold.
double Decoding::timestampOf(const AVFrame& frame) {
  const AVStream* stream = format_->streams[videoIndex_];
  const std::int64_t ts = frame.best_effort_timestamp;
  double seconds;
  if (ts == AV_NOPTS_VALUE) {
    // No timestamp: one frame after the previous one.
    const AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : AVRational{25, 1};
    seconds = lastSeconds_ < 0 ? 0 : lastSeconds_ + av_q2d(av_inv_q(rate));
  } else {
    if (firstTimestamp_ == AV_NOPTS_VALUE) firstTimestamp_ = ts;
    seconds = (static_cast<double>(ts) - static_cast<double>(firstTimestamp_)) * av_q2d(stream->time_base);
  }
  if (!(seconds > 0)) return 0;  // before the first frame, or no number at all
  return std::min(seconds, kLatestSeconds);
}

// Converts the decoded picture to the window's size and hands it to the main thread. libswscale
// brings the picture to the Device layout at its own size, which for the usual layouts is a plain
// per-pixel conversion; a window of another size then gets it stretched colour-on-colour (as GDI's
// StretchBlt in that mode). Scaling inside libswscale, bilinear or even nearest, measured five to
// twenty times dearer for the built-in video and would take a large share of a core by itself.
// A 16-bit layout (the built-in video's) goes through a table of its colours instead, which
// converts only the pixels the stretch keeps and gives the same bytes.
void Decoding::deliver() {
  const std::uint64_t target = shared_.target.load();
  const int width = static_cast<int>(target >> 32), height = static_cast<int>(target & 0xFFFFFFFFu);
  const AVFrame& src = *picture_;
  const AVPixelFormat format = static_cast<AVPixelFormat>(src.format);
  if (width > 0 && height > 0 && src.width > 0 && src.height > 0 && PackedColourTable::handles(format) &&
      colours_.prepare(format)) {
    if (frame_.picture.reshape(width, height, PixelFormat::Device)) {
      colours_.stretch(src.data[0], src.linesize[0], src.width, src.height, frame_.picture);
      frame_.timestamp = lastSeconds_;
      if (shared_.latest.put(frame_)) reports_.frameReady();
    }
  } else if (width > 0 && height > 0 && src.width > 0 && src.height > 0) {
    const bool sameSize = width == src.width && height == src.height;
    Bitmap& converted = sameSize ? frame_.picture : native_;
    scaler_ = sws_getCachedContext(scaler_, src.width, src.height, static_cast<AVPixelFormat>(src.format), src.width,
                                   src.height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    if (scaler_ && converted.reshape(src.width, src.height, PixelFormat::Device)) {
      std::uint8_t* planes[4] = {converted.row(0), nullptr, nullptr, nullptr};
      const int strides[4] = {converted.stride(), 0, 0, 0};
      const bool ok = sws_scale(scaler_, src.data, src.linesize, 0, src.height, planes, strides) == src.height &&
                      (sameSize || frame_.picture.reshape(width, height, PixelFormat::Device));
      if (ok) {
        if (!sameSize) stretchCopy(frame_.picture, native_, StretchMode::ColorOnColor);
        frame_.timestamp = lastSeconds_;
        if (shared_.latest.put(frame_)) reports_.frameReady();
      }
    }
  }
  av_frame_unref(picture_.get());
}

void Decoding::run(const std::string& path) {
  if (!open(path)) return;
  Size native;
  if (video_) native = Size{video_->width, video_->height};
  if (!reports_.opened(native)) return;

  bool haveFrame = false;
  ClockTime due{0};
  while (!stop_.stop_requested()) {
    feedSound();
    if (!haveFrame) {
      const Step step = advance();
      if (step == Step::kEnd) break;
      if (step == Step::kWait) {
        sleepFor(stop_, kPause);
        continue;
      }
      haveFrame = true;
      lastSeconds_ = timestampOf(*picture_);
      if (!clockStarted_) {
        clockStarted_ = true;
        start_ = clockNow() - std::chrono::duration_cast<Duration>(std::chrono::duration<double>(lastSeconds_));
      }
      due = start_ + std::chrono::duration_cast<Duration>(std::chrono::duration<double>(lastSeconds_));
    }
    const ClockTime now = clockNow();
    if (pacing_ == VideoPacing::kRealTime && now < due) {
      // Sound still to push is offered again every kPause; without any, the frame's moment is
      // waited for in one sleep.
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - now);
      sleepFor(stop_, soundDone_ < pendingSound_.size() ? std::min<std::chrono::milliseconds>(wait, kPause) : wait);
      continue;
    }
    deliver();
    haveFrame = false;
  }
  // What is left of the sound goes to the ring before the end is told.
  while (!stop_.stop_requested() && soundDone_ < pendingSound_.size()) {
    feedSound();
    if (soundDone_ < pendingSound_.size()) sleepFor(stop_, kPause);
  }
  if (!stop_.stop_requested()) reports_.ended();
}

}  // namespace

void runVideoDecoding(const std::string& path, audio::StreamId sound, int frequency, VideoShared& shared,
                      const VideoReports& reports, const std::stop_token& stop, VideoPacing pacing) {
  Decoding decoding(sound, frequency, shared, reports, stop, pacing);
  decoding.run(path);
}

}  // namespace platform
