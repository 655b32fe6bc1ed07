// Decoded sound to the mixer's format with libswresample.
extern "C" {
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

#include "platform/audio/internal/stereo_resampler.h"

namespace platform {
namespace {
constexpr int kChannels = 2;
// The rates sound is taken at: a damaged file's claim outside them is not sound. Far above them
// libswresample spends seconds building its filter (a claimed 2 GHz took over 20 s), and far below
// them each sample becomes tens of thousands (1 Hz: 1.4 GB from 16 KB of a WAV file).
constexpr int kLowestRate = 1000;
constexpr int kHighestRate = 1536000;  // twice the highest rate recorders offer
}  // namespace

StereoResampler::~StereoResampler() {
  av_channel_layout_uninit(&inLayout_);
  swr_free(&resampler_);
}

bool StereoResampler::setUp(const AVFrame& frame) {
  AVChannelLayout layout{};
  if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame.ch_layout.nb_channels <= 0) {
    if (frame.ch_layout.nb_channels <= 0) return false;
    av_channel_layout_default(&layout, frame.ch_layout.nb_channels);
  } else if (av_channel_layout_copy(&layout, &frame.ch_layout) < 0) {
    return false;
  }
  if (resampler_ && frame.format == inFormat_ && frame.sample_rate == inRate_ &&
      av_channel_layout_compare(&layout, &inLayout_) == 0) {
    av_channel_layout_uninit(&layout);
    return true;
  }
  swr_free(&resampler_);
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  const bool ok = frame.sample_rate >= kLowestRate && frame.sample_rate <= kHighestRate &&
                  swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_S16, frequency_, &layout,
                                      static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0,
                                      nullptr) == 0 &&
                  swr_init(resampler_) == 0;
  av_channel_layout_uninit(&inLayout_);
  inLayout_ = layout;
  inFormat_ = frame.format;
  inRate_ = frame.sample_rate;
  if (!ok) swr_free(&resampler_);
  return ok;
}

bool StereoResampler::convert(const AVFrame& frame, std::vector<std::int16_t>& out) {
  if (!setUp(frame)) return false;
  run(const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples, out);
  return true;
}

void StereoResampler::flush(std::vector<std::int16_t>& out) {
  if (resampler_) run(nullptr, 0, out);
}

void StereoResampler::reset() { swr_free(&resampler_); }

void StereoResampler::run(const std::uint8_t** in, int inSamples, std::vector<std::int16_t>& out) {
  const int room = swr_get_out_samples(resampler_, inSamples);
  if (room <= 0) return;
  const std::size_t before = out.size();
  out.resize(before + static_cast<std::size_t>(room) * kChannels);
  auto* target = reinterpret_cast<std::uint8_t*>(out.data() + before);
  const int made = swr_convert(resampler_, &target, room, in, inSamples);
  out.resize(before + static_cast<std::size_t>(std::max(made, 0)) * kChannels);
}

}  // namespace platform
