#include "elements/image/blur.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

using platform::Bitmap;
using platform::PixelFormat;

namespace {

// Columns of the vertical pass are blurred in strips of this many bytes: a strip of every row
// (plus the repeated edges) fits the processor's second-level cache.
constexpr int kStripBytes = 64;

struct Pass {
  const Bitmap& from;  // rows of the horizontal pass (the source, or the picture itself)
  Bitmap& to;          // the 24-bit picture being blurred
  int radius;
  std::vector<double> weights;  // g(-R) .. g(R)
  const effect_loops::Loops& loops;
};

// Runs band(0) .. band(count - 1), all but the first on worker threads of their own, and returns
// when all have ended. A thread that cannot be started leaves its band to this one.
template <class Band>
void runBands(int count, const Band& band) {
  std::vector<std::thread> workers;
  std::vector<int> here{0};
  for (int b = 1; b < count; ++b) {
    try {
      workers.emplace_back(band, b);
    } catch (const std::system_error&) {
      here.push_back(b);
    }
  }
  for (int b : here) band(b);
  for (std::thread& t : workers) t.join();
}

// The part [first, last) of count items that band b of n takes; the last band takes the rest.
std::pair<int, int> bandRange(int count, int b, int n) {
  const int size = count / n;
  return {b * size, b == n - 1 ? count : (b + 1) * size};
}

void horizontalBand(const Pass& pass, int band, int bands) {
  const auto [first, last] = bandRange(pass.to.height(), band, bands);
  if (first >= last) return;
  const int w = pass.to.width(), r = pass.radius;
  const std::size_t padded = 3 * static_cast<std::size_t>(w + 2 * r);
  const std::size_t outputs = 3 * static_cast<std::size_t>(w);
  std::vector<std::uint8_t> bytes(padded + 4);
  std::vector<double> line(padded + effect_loops::kBlock, 0.0);
  std::vector<std::uint8_t> out(outputs + effect_loops::kBlock);
  const bool fourBytes = pass.from.format() != PixelFormat::Bgr24;
  std::uint8_t* middle = bytes.data() + 3 * r;
  for (int y = first; y < last; ++y) {
    if (fourBytes)
      pass.loops.compressBgr32(pass.from.row(y), static_cast<std::size_t>(w), middle);
    else
      std::memcpy(middle, pass.from.row(y), outputs);
    for (int i = 1; i <= r; ++i) {
      std::memcpy(middle - 3 * i, middle, 3);
      std::memcpy(middle + outputs + 3 * (i - 1), middle + outputs - 3, 3);
    }
    pass.loops.widenBytes(bytes.data(), padded, line.data());
    pass.loops.convolve(line.data(), 3, outputs, pass.weights.data(), 2 * r + 1, out.data());
    std::memcpy(pass.to.row(y), out.data(), outputs);
  }
}

void verticalBand(const Pass& pass, int band, int bands) {
  const auto [firstColumn, lastColumn] = bandRange(pass.to.width(), band, bands);
  if (firstColumn >= lastColumn) return;
  const int h = pass.to.height(), r = pass.radius;
  std::vector<double> strip(static_cast<std::size_t>(h + 2 * r) * kStripBytes + effect_loops::kBlock, 0.0);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(h) * kStripBytes + effect_loops::kBlock);
  for (int x0 = 3 * firstColumn; x0 < 3 * lastColumn; x0 += kStripBytes) {
    const int sw = std::min(kStripBytes, 3 * lastColumn - x0);
    // Row k of the strip is picture row k - R, clamped: the edge rows repeat.
    for (int k = 0; k < h + 2 * r; ++k) {
      const int y = std::clamp(k - r, 0, h - 1);
      pass.loops.widenBytes(pass.to.row(y) + x0, static_cast<std::size_t>(sw), strip.data() + std::size_t(k) * sw);
    }
    pass.loops.convolve(strip.data(), sw, static_cast<std::size_t>(h) * sw, pass.weights.data(), 2 * r + 1,
                        out.data());
    for (int y = 0; y < h; ++y) std::memcpy(pass.to.row(y) + x0, out.data() + std::size_t(y) * sw, sw);
  }
}

// Both passes: rows of `from` into `to`, then, after every row is done, the columns of `to`.
void blurPasses(const Bitmap& from, Bitmap& to, const BlurKernel& kernel, const BlurOptions& options) {
  Pass pass{from, to, kernel.Radius, {}, effect_loops::LoopsFor(options.Level)};
  for (int k = -kernel.Radius; k <= kernel.Radius; ++k) pass.weights.push_back(kernel.weight(k));
  const int bands = options.Threads > 0 ? options.Threads : BlurThreadCount(to.width(), to.height());
  runBands(bands, [&pass, bands](int b) { horizontalBand(pass, b, bands); });
  runBands(bands, [&pass, bands](int b) { verticalBand(pass, b, bands); });
}

}  // namespace

int BlurThreadCount(int width, int height) {
  if (width <= 256 || height <= 256) return 1;
  const unsigned processors = std::thread::hardware_concurrency();
  return processors > 0 ? static_cast<int>(processors) : 1;
}

void ParallelGaussianBlur(const Bitmap& source, Bitmap& dest, double sigma) {
  ParallelGaussianBlur(source, dest, sigma, BlurOptions{});
}

void ParallelGaussianBlur(const Bitmap& source, Bitmap& dest, double sigma, const BlurOptions& options) {
  if (&source == &dest) {
    const Bitmap copy = source;
    ParallelGaussianBlur(copy, dest, sigma, options);
    return;
  }
  if (source.empty() || !BlurSigmaUsable(sigma)) {
    dest = source.converted(PixelFormat::Bgr24);
    return;
  }
  // The rows feed the horizontal pass directly when their bytes start with B, G, R.
  Bitmap converted;
  const Bitmap* rows = &source;
  if (source.format() == PixelFormat::Indexed8) {
    converted = source.converted(PixelFormat::Bgr24);
    rows = &converted;
  }
  const int w = source.width(), h = source.height();
  if (dest.width() != w || dest.height() != h || dest.format() != PixelFormat::Bgr24) {
    if (!dest.create(w, h, PixelFormat::Bgr24)) return;
  }
  blurPasses(*rows, dest, MakeBlurKernel(sigma), options);
}

void BlurBgr24(Bitmap& picture, const BlurKernel& kernel, const BlurOptions& options) {
  if (picture.empty() || picture.format() != PixelFormat::Bgr24) return;
  blurPasses(picture, picture, kernel, options);
}
