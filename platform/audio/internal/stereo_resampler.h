#pragma once
// Decoded sound frames of any layout, format and rate to the mixer's format: interleaved 16-bit
// stereo at the output's rate (libswresample). Set up anew whenever the frames' kind changes.
#include "platform/core/internal/only_platform.h"

#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
}

struct AVFrame;
struct SwrContext;

namespace platform {

class StereoResampler {
 public:
  explicit StereoResampler(int outputFrequency) : frequency_(outputFrequency) {}
  ~StereoResampler();
  StereoResampler(const StereoResampler&) = delete;
  StereoResampler& operator=(const StereoResampler&) = delete;

  // Appends the frame's samples, converted. False (nothing appended) when the frame's kind cannot
  // be converted, or its rate is outside 1 kHz to 1.536 MHz.
  bool convert(const AVFrame& frame, std::vector<std::int16_t>& out);
  // Appends what the resampler still holds (at the end of the sound).
  void flush(std::vector<std::int16_t>& out);
  // Forgets the held samples and the set-up (after a seek).
  void reset();

 private:
  bool setUp(const AVFrame& frame);
  void run(const std::uint8_t** in, int inSamples, std::vector<std::int16_t>& out);

  int frequency_;
  SwrContext* resampler_ = nullptr;
  // What the resampler was set up for.
  int inFormat_ = -1;
  int inRate_ = 0;
  AVChannelLayout inLayout_{};
};

}  // namespace platform
