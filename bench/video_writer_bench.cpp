// Writing one frame of a rendering: a picture of the display's size (random pixels, the worst
// case for the encoder, and a still one, the best) converted to 4:2:0 and encoded by libx264 at the
// writer's settings, with one frame's AAC sound at 30 frames a second. The encoder's own threads
// work ahead; the time per frame is what the rendering's loop waits for.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/bench_pictures.h"
#include "platform/media/video_writer.h"

namespace {

void WriteFrame(benchmark::State& state, bool still) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const std::string path = "/tmp/mirelvaxto-bench-" + std::to_string(getpid()) + ".mkv";
  std::string error;
  auto writer = platform::VideoWriter::open({path, "matroska", width, height, 30, 44100}, &error);
  if (!writer) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<platform::Bitmap> pictures;
  for (int i = 0; i < 4; ++i) pictures.push_back(bench_pictures::RandomDevice(width, height, static_cast<unsigned>(i + 1)));
  const std::vector<std::int16_t> sound(44100 / 30 * 2, 0);
  std::size_t i = 0;
  for (auto _ : state) {
    writer->writePicture(pictures[still ? 0 : i++ % pictures.size()]);
    writer->writeSound(sound);
  }
  writer->finish();
  std::remove(path.c_str());
}

}  // namespace

BENCHMARK_CAPTURE(WriteFrame, Changing, false)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteFrame, Still, true)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
