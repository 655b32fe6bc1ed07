#pragma once
// The mixer's limiter: a sum of streams that would pass 16-bit full scale is brought just below it
// by lowering the gain smoothly instead of clipping; a sum within full scale passes unchanged.
#include "platform/core/internal/only_platform.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::audio {

// A look-ahead peak limiter over interleaved stereo, linked: one gain for both channels, which the
// larger one decides. Each frame needs the gain 1 within full scale [-32768, 32767], else
// kCeiling / its peak. The gain applied is the average over the attack window of the smallest need
// over that window, and the sound is delayed by the window less one frame: the gain has ramped
// down over the window when the frame that needs it comes out, and is never above that frame's
// need. Rises back are slowed to the release time constant; the gain snaps to exactly 1 once no
// 16-bit sample can tell it from 1, so what follows a limited stretch passes exactly again.
// All state lives in fixed arrays: process() never allocates, locks or waits (the output callback
// runs it).
class Limiter {
 public:
  // The largest magnitude of a limited sample: a little below full scale, so that a rate
  // conversion after the mixer (SDL's or the sound server's), whose interpolation overshoots
  // between samples, does not clip what was limited (about -0.1 dBFS).
  static constexpr double kCeiling = 32400;
  static constexpr double kAttackSeconds = 0.001;
  static constexpr double kReleaseSeconds = 0.1;
  // The attack window's longest length in frames (1 ms at 192000 Hz); higher rates get a shorter
  // attack.
  static constexpr std::size_t kMaxWindow = 192;

  explicit Limiter(int frequency) { reset(frequency); }

  // Sets the output rate, which the attack window and the release follow, and starts afresh: gain
  // 1, a silent delay line, no peak ahead. Never while process() runs (the device is closed).
  void reset(int frequency);

  // Limits `frames` frames of interleaved stereo sums (2 * frames samples) into as many 16-bit
  // frames of out, each delayFrames() late: the first ones after reset() are the delay line's
  // silence. A frame within full scale comes out as it went in (rounded to the nearest integer)
  // unless a frame past full scale lies within the attack window after it or the gain is still
  // coming back (up to about a second after a deep limiting), and then never louder; a frame past
  // full scale comes out with no sample beyond kCeiling. Never allocates, locks or waits.
  void process(const float* sums, std::int16_t* out, std::size_t frames);

  // Frames between a sum going in and coming out: the attack window less one (43 at 44100 Hz).
  std::size_t delayFrames() const { return window_ - 1; }

 private:
  // Needed gains in fixed point, kOne being 1: exact integer sums keep the window's average from
  // drifting above the smallest need it covers.
  static constexpr std::uint32_t kOne = 1u << 31;

  static std::uint32_t need(float left, float right);
  // The smallest need of the attack window after this frame's need joins it.
  std::uint32_t windowMinimum(std::uint32_t frameNeed);

  std::size_t window_ = 1;
  double release_ = 0;  // the share of the way back to the target gain taken per frame
  double gain_ = 1;
  std::uint64_t frame_ = 0;  // frames processed since reset()
  // The delay line, a ring of one window of stereo frames; at_ is the slot of the newest frame
  // and, across both rings, of the window's newest minimum.
  std::array<float, 2 * kMaxWindow> delay_{};
  std::size_t at_ = 0;
  // The window's minima, whose sum gives the average.
  std::array<std::uint32_t, kMaxWindow> minima_{};
  std::uint64_t minimaSum_ = 0;
  // The window's ascending needs, each with its frame, oldest first: a ring of candidates for the
  // minimum (a need followed by a smaller one can never be the minimum again).
  std::array<std::uint32_t, kMaxWindow> candidateNeed_{};
  std::array<std::uint64_t, kMaxWindow> candidateFrame_{};
  std::size_t firstCandidate_ = 0;
  std::size_t candidates_ = 0;
};

}  // namespace platform::audio
