// The same work done by OpenCV on the same picture, measured in the same run.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/bench_pictures.h"

namespace {

// The bench picture as an 8-bit, 3-channel OpenCV matrix (B, G, R).
cv::Mat picture1080p() {
  const platform::Bitmap device = bench_pictures::RandomDevice(1920, 1080);
  cv::Mat m(1080, 1920, CV_8UC3);
  for (int y = 0; y < 1080; ++y)
    for (int x = 0; x < 1920; ++x)
      for (int c = 0; c < 3; ++c) m.ptr<std::uint8_t>(y)[3 * x + c] = device.row(y)[4 * x + c];
  return m;
}

// Gaussian blur with sigma = the argument and the kernel of the program's radius (14 for 5,
// 30 for 10: 29 x 29 and 61 x 61), edges replicated.
void OpenCV_GaussianBlur1080p(benchmark::State& state) {
  const cv::Mat source = picture1080p();
  const double sigma = static_cast<double>(state.range(0));
  const int side = state.range(0) == 5 ? 29 : 61;
  cv::Mat result;
  for (auto _ : state) {
    cv::GaussianBlur(source, result, cv::Size(side, side), sigma, sigma, cv::BORDER_REPLICATE);
    benchmark::DoNotOptimize(result.data);
  }
  state.SetLabel("threads " + std::to_string(cv::getNumThreads()));
}
BENCHMARK(OpenCV_GaussianBlur1080p)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// 5 x 5 mean, edges replicated: the box filter at the heart of the glow.
void OpenCV_Box5x5_1080p(benchmark::State& state) {
  const cv::Mat source = picture1080p();
  cv::Mat result;
  for (auto _ : state) {
    cv::blur(source, result, cv::Size(5, 5), cv::Point(-1, -1), cv::BORDER_REPLICATE);
    benchmark::DoNotOptimize(result.data);
  }
  state.SetLabel("threads " + std::to_string(cv::getNumThreads()));
}
BENCHMARK(OpenCV_Box5x5_1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
