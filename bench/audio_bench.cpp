// Music decoding: the built-in track decoded to the output's format (16-bit stereo at 44100 Hz),
// as a file stream's worker decodes it. The counter is the decoding time per second of the track:
// the share of one core that playing the music costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/internal/audio_decoder.h"
#include "platform/core/resources.h"
#include "platform/core/temp_files.h"

namespace {

void MusicDecodeRealtime(benchmark::State& state) {
  const auto track = platform::findResource("STREAM0", platform::kResourceData);
  const std::string path = platform::createTempFile("bench", "mp3", track);
  if (path.empty()) {
    state.SkipWithError("the built-in track could not be written");
    return;
  }
  double trackSeconds = 0;
  std::vector<std::int16_t> samples;
  for (auto _ : state) {
    int error = 0;
    const auto decoder = platform::audio::AudioDecoder::open(path, 44100, &error);
    if (!decoder) {
      state.SkipWithError("the built-in track does not decode");
      break;
    }
    std::size_t frames = 0;
    while (decoder->decode(samples)) {
      frames += samples.size() / 2;
      samples.clear();
    }
    trackSeconds = static_cast<double>(frames) / 44100;
  }
  platform::removeTempFile(path);
  state.counters["track_s"] = trackSeconds;
  state.counters["decode_per_track_time"] = benchmark::Counter(
      trackSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(MusicDecodeRealtime)->Unit(benchmark::kMillisecond);

}  // namespace
