// The sound disturbance path: one recorded block through the volume detector, and the time from
// the end of a disturbance in a block to the container's event running on the window thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "elements/media/THIVolumeDetector.h"
#include "platform/core/loop.h"
#include "runtime/buffer_stream.h"
#include "runtime/runtime.h"
#include "schemes/sound_disturbances.h"

namespace {

using Clock = std::chrono::steady_clock;

// 1024 samples of noise within the quiet level, or (loud) noise with one loud sample in every 50,
// which keeps a disturbance active so that the whole block is also added to its capture.
std::vector<std::uint8_t> noiseBlock(bool loud) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> quiet(-5000, 5000);
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < 1024; ++i) {
    const int s = loud && i % 50 == 0 ? 20000 : quiet(random);
    bytes.push_back(static_cast<std::uint8_t>(s & 0xff));
    bytes.push_back(static_cast<std::uint8_t>((s >> 8) & 0xff));
  }
  return bytes;
}

// range(0): 0 a quiet block with no disturbance active, 1 a block inside a long disturbance.
void VolumeDetectorBlock(benchmark::State& state) {
  OpenGate();
  THIVolumeDetector detector;
  detector.Level = 5000;
  detector.StartCount = 1;
  detector.EndCount = 100;
  const bool loud = state.range(0) == 1;
  const std::vector<std::uint8_t> samples = noiseBlock(loud);
  BufferStream block;
  block.write(samples.data(), samples.size());
  if (loud) detector.Active = 1;
  for (auto _ : state) {
    if (detector.Capture.size() >= static_cast<std::int64_t>(THIVolumeDetector::kCaptureLimit)) detector.Capture.clear();
    TData v = StreamData(&block);
    FireEvent(to<&THIVolumeDetector::doAnalyse>(&detector), v);
    benchmark::DoNotOptimize(detector.Run);
  }
  CloseGate();
}
BENCHMARK(VolumeDetectorBlock)->Arg(0)->Arg(1);

// Takes the time the container's onDisturbance reaches the window thread.
class Arrival : public TElement {
 public:
  void doArrive(TData&, std::uint16_t) {
    At = Clock::now();
    ++Count;
  }
  Clock::time_point At;
  int Count = 0;
};

class DisturbanceScheme : public TScheme {
 public:
  DisturbanceScheme() {
    Sound = make<THIMultiElementEx>(nullptr, this, 0, TClassMultiElementEx_1FD8630::kFace);
    Got = make<Arrival>();
    Sound->onEvent[TClassMultiElementEx_1FD8630::kDisturbance] = to<&Arrival::doArrive>(Got);
    Sound->setFactory(MultiFactory<TClassMultiElementEx_1FD8630>);
    Inner = static_cast<TClassMultiElementEx_1FD8630*>(Sound->Current->Instance);
  }
  THIMultiElementEx* Sound;
  Arrival* Got;
  TClassMultiElementEx_1FD8630* Inner;
};

// From handing the detector the block in which a disturbance ends (here on the window thread; in
// the program the recording thread does it the same way) to the container's onDisturbance running
// on the window thread. The 5 ms pause of the hand-off is part of it. Counters: the median and the
// 95th percentile in milliseconds.
void DisturbanceToWindowThread(benchmark::State& state) {
  OpenGate();
  DisturbanceScheme scheme;
  std::vector<std::uint8_t> start(2, 0), end(200, 0);
  start[0] = 0x20, start[1] = 0x4e;  // 20000
  BufferStream block;
  auto feed = [&](const std::vector<std::uint8_t>& bytes) {
    block.clear();
    block.write(bytes.data(), bytes.size());
    block.seek(0);
    TData v = StreamData(&block);
    FireEvent(to<&THIVolumeDetector::doAnalyse>(scheme.Inner->Detector), v);
  };
  std::vector<double> times;
  for (auto _ : state) {
    feed(start);
    const int before = scheme.Got->Count;
    const Clock::time_point t0 = Clock::now();
    feed(end);
    platform::runLoopUntil([&] { return scheme.Got->Count > before; }, std::chrono::seconds(5));
    const double seconds = std::chrono::duration<double>(scheme.Got->At - t0).count();
    state.SetIterationTime(seconds);
    times.push_back(seconds * 1000);
    // The next disturbance must not fall into this one's hand-off.
    while (scheme.Inner->HandOff->isRunning()) platform::processEventsFor(std::chrono::milliseconds(1));
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[times.size() * 95 / 100];
  }
  CloseGate();
}
BENCHMARK(DisturbanceToWindowThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
