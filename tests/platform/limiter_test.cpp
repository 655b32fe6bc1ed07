// The mixer's limiter on crafted sums: what stays within 16-bit full scale passes exactly, what
// passes it comes out below the ceiling with its shape, the gain falls over about a millisecond
// before a peak and comes back over about a hundred, one gain for both channels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "platform/audio/internal/limiter.h"

namespace audio = platform::audio;

namespace {

constexpr int kRate = 44100;
constexpr double kCeiling = audio::Limiter::kCeiling;

std::size_t framesOf(double seconds, int rate = kRate) { return static_cast<std::size_t>(std::lround(seconds * rate)); }

// Interleaved stereo sums, built part by part.
struct Sums {
  std::vector<float> samples;

  Sums& then(std::size_t frames, const std::function<std::pair<float, float>(std::size_t)>& frame) {
    for (std::size_t i = 0; i < frames; ++i) {
      const auto [left, right] = frame(i);
      samples.push_back(left);
      samples.push_back(right);
    }
    return *this;
  }
  Sums& then(std::size_t frames, float left, float right) {
    return then(frames, [=](std::size_t) { return std::pair{left, right}; });
  }
  std::size_t frames() const { return samples.size() / 2; }
};

// The sums through a limiter at that rate, fed in blocks of changing sizes (the state carries over
// from call to call) and flushed with silence; the delay taken off, so out[i] belongs to sums[i].
std::vector<std::int16_t> limited(audio::Limiter& limiter, const std::vector<float>& sums) {
  const std::size_t delay = limiter.delayFrames();
  std::vector<float> in = sums;
  in.resize(sums.size() + 2 * delay, 0.0f);
  std::vector<std::int16_t> out(in.size());
  static constexpr std::size_t kBlocks[] = {1024, 1, 333, 1024, 64};
  for (std::size_t at = 0, b = 0; at < in.size(); ++b) {
    const std::size_t frames = std::min(kBlocks[b % std::size(kBlocks)], (in.size() - at) / 2);
    limiter.process(in.data() + at, out.data() + at, frames);
    at += 2 * frames;
  }
  return {out.begin() + static_cast<std::ptrdiff_t>(2 * delay), out.end()};
}

std::vector<std::int16_t> limited(const Sums& sums, int rate = kRate) {
  audio::Limiter limiter(rate);
  return limited(limiter, sums.samples);
}

// The gain the left channel had at each frame of a stretch of a constant sum.
double gainAt(const std::vector<std::int16_t>& out, const Sums& sums, std::size_t frame) {
  return out[2 * frame] / static_cast<double>(sums.samples[2 * frame]);
}

// The frames from `from` on where the output differs from the sum, rounded: none when it passes.
std::size_t differing(const std::vector<std::int16_t>& out, const Sums& sums, std::size_t from) {
  std::size_t count = 0;
  for (std::size_t i = 2 * from; i < sums.samples.size(); ++i) count += out[i] != std::lrint(sums.samples[i]);
  return count;
}

TEST(Limiter, IsLateByTheAttackWindowLessOneFrame) {
  for (const auto& [rate, delay] : {std::pair{44100, 43u}, {48000, 47u}, {8000, 7u}, {192000, 191u}, {384000, 191u}}) {
    audio::Limiter limiter(rate);
    EXPECT_EQ(limiter.delayFrames(), delay) << rate;
    // What goes in comes out that many frames later; silence before it.
    std::vector<float> in(2 * (delay + 1), 0.0f);
    in[0] = 12345;
    in[1] = -32768;
    std::vector<std::int16_t> out(in.size(), 1);
    limiter.process(in.data(), out.data(), delay + 1);
    EXPECT_TRUE(std::all_of(out.begin(), out.end() - 2, [](std::int16_t v) { return v == 0; })) << rate;
    EXPECT_EQ(out[2 * delay], 12345) << rate;
    EXPECT_EQ(out[2 * delay + 1], -32768) << rate;
  }
}

TEST(Limiter, SumsWithinFullScalePassExactly) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> any(-32768, 32767);
  const auto randomFrame = [&](std::size_t) { return std::pair<float, float>(any(random), any(random)); };
  const auto extremes = [](std::size_t i) {
    constexpr float kValues[] = {-32768, 32767, 0, 32767, -32768, -32768, 1, -1};
    return std::pair{kValues[i % 8], kValues[(i + 3) % 8]};
  };
  struct Case {
    const char* name;
    Sums sums;
    std::size_t exactFrom;  // the frame from which the output must be the sums exactly
  };
  const std::size_t over = framesOf(0.2);
  const Case cases[] = {
      {"full scale both ways", Sums().then(5000, extremes), 0},
      {"random", Sums().then(framesOf(0.5), randomFrame), 0},
      {"full scale held", Sums().then(3000, 32767, -32768).then(3000, -32768, 32767), 0},
      // From 0.54 the gain is within 1/65536 of 1 after ln(0.46 * 65536) release time constants
      // (1.04 s); then every sample is exact again.
      {"after a limited stretch once released",
       Sums().then(over, 60000, -60000).then(framesOf(1.6), extremes), over + framesOf(1.25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::int16_t> out = limited(c.sums);
    ASSERT_EQ(out.size(), c.sums.samples.size());
    EXPECT_EQ(differing(out, c.sums, c.exactFrom), 0u);
  }

  // A reset forgets a limited stretch at once.
  audio::Limiter limiter(kRate);
  const Sums loud = Sums().then(2000, 90000, 90000);
  limited(limiter, loud.samples);
  limiter.reset(kRate);
  const Sums quiet = Sums().then(2000, extremes);
  EXPECT_EQ(differing(limited(limiter, quiet.samples), quiet, 0), 0u);
}

TEST(Limiter, SumsPastFullScaleStayBelowItWithTheirShape) {
  std::mt19937 random(3);
  // 32 streams at full scale at once.
  std::uniform_real_distribution<float> huge(-32 * 32768.0f, 32 * 32767.0f);
  const auto sine = [](double amplitude, double period) {
    return [=](std::size_t i) {
      const auto v = static_cast<float>(std::round(amplitude * std::sin(2 * std::numbers::pi * i / period)));
      return std::pair{v, -v};
    };
  };
  struct Case {
    const char* name;
    Sums sums;
  };
  const Case cases[] = {
      {"held", Sums().then(framesOf(1), 40000, -40000)},
      {"just past", Sums().then(framesOf(0.5), 32768, -32769)},
      {"sine", Sums().then(framesOf(1), sine(60000, 100))},
      {"low sine", Sums().then(framesOf(1), sine(45000, 2000))},
      {"square", Sums().then(framesOf(1), [](std::size_t i) { return std::pair(i / 10 % 2 ? 50000.0f : -50000.0f, 0.0f); })},
      {"spike in quiet", Sums().then(1000, 1000, -1000).then(1, 100000, 5).then(3000, -1000, 1000)},
      {"32 streams", Sums().then(framesOf(0.5), [&](std::size_t) { return std::pair(huge(random), huge(random)); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::int16_t> out = limited(c.sums);
    double peak = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const double sum = c.sums.samples[i];
      peak = std::max<double>(peak, std::abs(out[i]));
      // Below the ceiling, never louder than the sum, never of the other sign.
      ASSERT_LE(std::abs(out[i]), kCeiling) << "sample " << i;
      ASSERT_LE(std::abs(out[i]), std::abs(std::lrint(sum))) << "sample " << i;
      ASSERT_GE(out[i] * sum, 0) << "sample " << i;
    }
    // Brought down to the ceiling, not further: its loudest sample reaches it.
    EXPECT_GE(peak, kCeiling - 2);
  }
}

TEST(Limiter, HeldLoudSumSettlesAtTheCeiling) {
  // A second past full scale: after the attack the gain stays put, so the output is constant just
  // below the ceiling, and the sine keeps its shape at one gain from peak to peak.
  for (const float level : {32768.0f, 40000.0f, 1e6f}) {
    SCOPED_TRACE(level);
    const Sums sums = Sums().then(framesOf(1), level, -level / 2);
    const std::vector<std::int16_t> out = limited(sums);
    const std::int16_t settled = out[2 * framesOf(0.01)];
    EXPECT_GE(settled, kCeiling - 1);
    EXPECT_LE(settled, kCeiling);
    for (std::size_t f = framesOf(0.01); f < sums.frames(); ++f) {
      ASSERT_EQ(out[2 * f], settled) << "frame " << f;
      ASSERT_NEAR(out[2 * f + 1], -settled / 2.0, 1) << "frame " << f;
    }
  }
  const double amplitude = 50000;
  const Sums sine = Sums().then(framesOf(1), [&](std::size_t i) {
    const auto v = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * i / 100.0));
    return std::pair{v, v};
  });
  const std::vector<std::int16_t> out = limited(sine);
  // The gain wanders no more than a hair between peaks (the release is far slower than a period).
  double lowest = 1, highest = 0;
  for (std::size_t f = framesOf(0.5); f < sine.frames(); ++f) {
    if (std::abs(sine.samples[2 * f]) < 20000) continue;
    const double gain = gainAt(out, sine, f);
    lowest = std::min(lowest, gain);
    highest = std::max(highest, gain);
  }
  EXPECT_GE(lowest, kCeiling / amplitude - 1 / 20000.0);  // a sample's rounding at 20000
  EXPECT_LE(highest, kCeiling / amplitude * 1.01);
}

TEST(Limiter, GainFallsOverAMillisecondBeforeThePeak) {
  for (const int rate : {44100, 48000, 96000}) {
    SCOPED_TRACE(rate);
    const std::size_t peak = framesOf(0.05, rate);
    const Sums sums = Sums().then(peak, 20000, 20000).then(framesOf(0.05, rate), 40000, 40000);
    const std::vector<std::int16_t> out = limited(sums, rate);
    const double target = kCeiling / 40000;
    // The frames before the peak whose gain is already lowered: about a millisecond of them, each
    // lower than the one before by about the same small step.
    std::size_t first = peak;
    while (first > 0 && out[2 * (first - 1)] != 20000) --first;
    const double ramp = static_cast<double>(peak - first) / rate;
    EXPECT_GE(ramp, 0.0008);
    EXPECT_LE(ramp, 0.0012);
    const double step = (1 - target) / static_cast<double>(peak - first);
    for (std::size_t f = first; f <= peak; ++f) {
      const double fall = (f == first ? 1.0 : gainAt(out, sums, f - 1)) - gainAt(out, sums, f);
      ASSERT_GT(fall, 0) << "frame " << f;
      ASSERT_LT(fall, 2 * step) << "frame " << f;
    }
    // The peak and all after it at the ceiling, never above.
    for (std::size_t f = peak; f < sums.frames(); ++f) {
      ASSERT_LE(out[2 * f], kCeiling) << "frame " << f;
      ASSERT_GE(out[2 * f], kCeiling - 1) << "frame " << f;
    }
  }
}

TEST(Limiter, GainComesBackOverAHundredMilliseconds) {
  for (const int rate : {44100, 48000, 96000}) {
    SCOPED_TRACE(rate);
    const std::size_t end = framesOf(0.1, rate);
    const Sums sums = Sums().then(end, 40000, -40000).then(framesOf(1.5, rate), 20000, -20000);
    const std::vector<std::int16_t> out = limited(sums, rate);
    const double low = kCeiling / 40000;
    // Rising without a step back, as an exponential of a 100 ms time constant: a share 1/e of the
    // way left after about 100 ms, 1/e^3 after about 300 ms.
    std::size_t third = 0, twentieth = 0;
    for (std::size_t f = end + 1; f < sums.frames(); ++f) {
      ASSERT_GE(gainAt(out, sums, f), gainAt(out, sums, f - 1)) << "frame " << f;
      const double left = (1 - gainAt(out, sums, f)) / (1 - low);
      if (!third && left <= std::exp(-1.0)) third = f;
      if (!twentieth && left <= std::exp(-3.0)) twentieth = f;
    }
    const double oneConstant = static_cast<double>(third - end) / rate;
    const double threeConstants = static_cast<double>(twentieth - end) / rate;
    EXPECT_GE(oneConstant, 0.09);
    EXPECT_LE(oneConstant, 0.11);
    EXPECT_GE(threeConstants, 0.27);
    EXPECT_LE(threeConstants, 0.33);
    // Exact again once 20000 (1 - gain) < 0.5: after ln((1 - low) * 40000) time constants (0.89 s).
    std::size_t exact = sums.frames();
    while (exact > end && out[2 * (exact - 1)] == 20000) --exact;
    EXPECT_GE(static_cast<double>(exact - end) / rate, 0.85);
    EXPECT_LE(static_cast<double>(exact - end) / rate, 0.95);
  }
}

TEST(Limiter, BothChannelsShareTheLouderOnesGain) {
  struct Case {
    const char* name;
    float left, right;
  };
  for (const Case& c : {Case{"left loud", 50000, 1000}, Case{"right loud", -1000, -90000},
                        Case{"both loud, left louder", -70000, 40000}}) {
    SCOPED_TRACE(c.name);
    const Sums sums = Sums().then(framesOf(0.02), 0, 0).then(framesOf(0.2), c.left, c.right);
    const std::vector<std::int16_t> out = limited(sums);
    const double gain = kCeiling / std::max(std::abs(c.left), std::abs(c.right));
    for (std::size_t f = framesOf(0.03); f < sums.frames(); ++f) {
      ASSERT_NEAR(out[2 * f], c.left * gain, 1) << "frame " << f;
      ASSERT_NEAR(out[2 * f + 1], c.right * gain, 1) << "frame " << f;
    }
  }
}

}  // namespace
