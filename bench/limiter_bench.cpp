// The mixer's limiter over one device buffer (1024 stereo frames, 23 ms at 44100 Hz), as the output
// callback runs it: a sum within full scale, which passes unchanged, and one past it, which is
// limited all along. The counter is the share of the buffer's playing time the limiter takes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/audio/internal/limiter.h"

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kBufferFrames = 1024;
constexpr std::size_t kBuffers = 43;  // a second of sound, played round and round

void LimiterDeviceBuffer(benchmark::State& state, double amplitude) {
  // Two tones a little apart in each channel: peaks of changing height, as music has.
  std::vector<float> sums(2 * kBufferFrames * kBuffers);
  for (std::size_t i = 0; i < sums.size() / 2; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double low = std::sin(2 * std::numbers::pi * 220 * t);
    const double high = std::sin(2 * std::numbers::pi * 331 * t);
    sums[2 * i] = static_cast<float>(std::round(amplitude * (0.6 * low + 0.4 * high)));
    sums[2 * i + 1] = static_cast<float>(std::round(amplitude * (0.4 * low - 0.6 * high)));
  }
  platform::audio::Limiter limiter(kRate);
  std::vector<std::int16_t> out(2 * kBufferFrames);
  std::size_t buffer = 0;
  for (auto _ : state) {
    limiter.process(sums.data() + 2 * kBufferFrames * buffer, out.data(), kBufferFrames);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    buffer = buffer + 1 == kBuffers ? 0 : buffer + 1;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kBufferFrames));
  state.counters["share_of_playing_time"] = benchmark::Counter(
      static_cast<double>(kBufferFrames) / kRate,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(LimiterDeviceBuffer, within_full_scale, 32000.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(LimiterDeviceBuffer, past_full_scale, 60000.0)->Unit(benchmark::kMicrosecond);

}  // namespace
