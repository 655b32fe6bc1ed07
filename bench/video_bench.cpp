// Video playback: the built-in video played by the platform's player into a hidden 400 x 400
// window, fitted as the video buffer window shows it (880 x 700 to a 400 x 318 picture), in real
// time. The counters are the process's CPU time per second of video (decoding, pacing, conversion
// on the worker and the copy into the window on the main thread): the share of one core the video
// costs; and the seconds of video shown per second of play, 1 when the pacing keeps up. The start
// is timed apart: from play to the video window (the file opened on the worker) and to the first
// frame shown.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/core/loop.h"
#include "platform/core/resources.h"
#include "platform/core/temp_files.h"
#include "platform/gui/form.h"
#include "platform/media/video_player.h"

namespace {

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The fit of 880 x 700 into 400 x 400.
platform::Rect band(platform::Size, platform::Size) { return platform::Rect{0, 41, 400, 318}; }

// The built-in video written to a temporary file, and the hidden 400 x 400 white window it plays
// in, as the video buffer window.
struct VideoStage {
  VideoStage()
      : path(platform::createTempFile("bench", "avi", platform::findResource("STREAM1", platform::kResourceData))) {
    parent.setBorderStyle(0);
    parent.setColor(0xFFFFFF);
    parent.setBounds(0, 0, 400, 400);
  }
  ~VideoStage() {
    if (!path.empty()) platform::removeTempFile(path);
  }
  // False, with the benchmark skipped, when the video could not be written.
  bool ready(benchmark::State& state) const {
    if (path.empty()) state.SkipWithError("the built-in video could not be written");
    return !path.empty();
  }
  const std::string path;
  platform::Form parent;
};

void VideoDecodeRealtime(benchmark::State& state) {
  VideoStage stage;
  if (!stage.ready(state)) return;
  constexpr auto kPlayed = std::chrono::seconds(3);
  double cpu = 0, played = 0, wall = 0;
  for (auto _ : state) {
    platform::VideoPlayer player;
    player.play(stage.path, stage.parent.handle());
    player.place(band);
    // The clock starts with the first frame: measure whole seconds of video from there.
    platform::runLoopUntil([&] { return player.shownTimestamp() >= 0; }, std::chrono::seconds(10));
    const double startCpu = processCpuSeconds();
    const double startVideo = player.shownTimestamp();
    const auto startWall = std::chrono::steady_clock::now();
    platform::processEventsFor(kPlayed);
    const double endVideo = player.shownTimestamp();
    cpu += processCpuSeconds() - startCpu;
    played += endVideo - startVideo;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - startWall).count();
    player.stop();
  }
  state.counters["video_s"] = played;
  state.counters["cpu_s_per_video_s"] = played > 0 ? cpu / played : 0;
  state.counters["video_s_per_s"] = wall > 0 ? played / wall : 0;
}
BENCHMARK(VideoDecodeRealtime)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void VideoStart(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  VideoStage stage;
  if (!stage.ready(state)) return;
  constexpr auto kCeiling = std::chrono::seconds(60);
  double toWindow = 0, toFrame = 0;
  for (auto _ : state) {
    platform::VideoPlayer player;
    const Clock::time_point played = Clock::now();
    player.play(stage.path, stage.parent.handle());
    player.place(band);
    platform::runLoopUntil([&] { return player.videoWindow() != 0; }, kCeiling);
    toWindow += std::chrono::duration<double, std::milli>(Clock::now() - played).count();
    platform::runLoopUntil([&] { return player.shownTimestamp() >= 0; }, kCeiling);
    toFrame += std::chrono::duration<double, std::milli>(Clock::now() - played).count();
    player.stop();
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["ms_to_window"] = toWindow / runs;
  state.counters["ms_to_first_frame"] = toFrame / runs;
}
BENCHMARK(VideoStart)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace
