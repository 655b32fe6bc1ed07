// The mixer's look-ahead limiter (platform/audio/internal/limiter.h).
#include "platform/audio/internal/limiter.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {
namespace {

constexpr float kFullScaleLow = -32768;
constexpr float kFullScaleHigh = 32767;
// Below this distance from 1 the gain changes no sample within full scale: |s| * (1 - g) < 0.5
// for every |s| <= 32768, so s * g rounds to s.
constexpr double kUnnoticed = 1.0 / 65536;

}  // namespace

void Limiter::reset(int frequency) {
  const double rate = std::max(frequency, 1);
  window_ = std::clamp<std::size_t>(static_cast<std::size_t>(std::lround(rate * kAttackSeconds)), 1, kMaxWindow);
  release_ = 1 - std::exp(-1 / (kReleaseSeconds * rate));
  gain_ = 1;
  frame_ = 0;
  delay_.fill(0);
  at_ = 0;
  minima_.fill(kOne);
  minimaSum_ = std::uint64_t{kOne} * window_;
  firstCandidate_ = 0;
  candidates_ = 0;
}

std::uint32_t Limiter::need(float left, float right) {
  if (left >= kFullScaleLow && left <= kFullScaleHigh && right >= kFullScaleLow && right <= kFullScaleHigh)
    return kOne;
  const double peak = std::max(std::fabs(left), std::fabs(right));
  // Rounded down: the fixed-point need never exceeds the real one.
  return static_cast<std::uint32_t>(kCeiling / peak * kOne);
}

std::uint32_t Limiter::windowMinimum(std::uint32_t frameNeed) {
  // The oldest candidate leaves once it is out of the window (at most one per frame).
  if (candidates_ && candidateFrame_[firstCandidate_] + window_ <= frame_) {
    firstCandidate_ = firstCandidate_ + 1 == window_ ? 0 : firstCandidate_ + 1;
    --candidates_;
  }
  // Candidates not below the new need can no longer be the minimum.
  while (candidates_ && candidateNeed_[(firstCandidate_ + candidates_ - 1) % window_] >= frameNeed) --candidates_;
  const std::size_t last = (firstCandidate_ + candidates_) % window_;
  candidateNeed_[last] = frameNeed;
  candidateFrame_[last] = frame_;
  ++candidates_;
  return candidateNeed_[firstCandidate_];
}

void Limiter::process(const float* sums, std::int16_t* out, std::size_t frames) {
  const std::uint64_t fullSum = std::uint64_t{kOne} * window_;
  for (std::size_t f = 0; f < frames; ++f) {
    const float left = sums[2 * f];
    const float right = sums[2 * f + 1];

    // The window's average of minima: never above the need of the frame that leaves the delay
    // line now, since every minimum it averages covers that frame.
    const std::uint32_t minimum = windowMinimum(need(left, right));
    minimaSum_ = minimaSum_ - minima_[at_] + minimum;
    minima_[at_] = minimum;
    const double target = static_cast<double>(minimaSum_) / static_cast<double>(fullSum);
    if (target < gain_) {
      gain_ = target;
    } else {
      gain_ += (target - gain_) * release_;
      if (minimaSum_ == fullSum && 1 - gain_ < kUnnoticed) gain_ = 1;
    }

    // The delay line: the newest frame goes in, the one a window less one frame old comes out.
    delay_[2 * at_] = left;
    delay_[2 * at_ + 1] = right;
    at_ = at_ + 1 == window_ ? 0 : at_ + 1;
    out[2 * f] = static_cast<std::int16_t>(std::lrint(delay_[2 * at_] * gain_));
    out[2 * f + 1] = static_cast<std::int16_t>(std::lrint(delay_[2 * at_ + 1] * gain_));
    ++frame_;
  }
}

}  // namespace platform::audio
