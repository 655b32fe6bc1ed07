#include "effects/blur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "effects/effect_loops.h"
#include "platform/core/bands.h"

namespace effects {

using platform::Bitmap;
using platform::PixelFormat;

namespace {

// Columns of the vertical pass are blurred in strips of this many bytes, and each strip in
// chunks of this many rows, so that the pairs of a chunk (see LineBlur) stay in the processor's
// second-level cache.
constexpr int kStripBytes = 64;
constexpr int kChunkRows = 256;

// The kernel in the form the loops take. Every 32-bit weight is a whole multiple of 2^-k for the
// finest k among them (its lowest mantissa bit); when all of them are also below 2^(31-k) (for
// every sigma of 0.3 and more; smaller ones spread their weights too far) and the kernel is
// symmetric (as every kernel MakeBlurKernel makes), the sums run in whole numbers: W = weight x
// 2^k split in two 16-bit limbs. Those sums are the exact values of the sums of products, and so
// are the 64-bit real sums of the plain loop: every partial sum is a whole multiple of 2^-k below
// 255 x 2^(31-k) x 199 < 2^(53-k), which a 64-bit real holds exactly. Both forms therefore give
// the same bytes. The limb sums stay below 255 x 2^15 x 199 < 2^31 in 32 bits. Other kernels take
// the 64-bit real loop, which runs each sum in the plain loop's own order.
struct Weights {
  int radius = 0;
  std::vector<double> reals;  // g(-R) .. g(R)
  bool whole = false;
  std::vector<std::uint32_t> high, low;  // limbs of distances (2q, 2q + 1), see effect_loops.h
  int shift = 0;
};

bool symmetric(const std::vector<double>& reals, int radius) {
  for (int d = 1; d <= radius; ++d)
    if (reals[radius - d] != reals[radius + d]) return false;
  return true;
}

Weights weightsOf(const BlurKernel& kernel, bool allowWhole) {
  Weights w;
  w.radius = kernel.Radius;
  for (int k = -kernel.Radius; k <= kernel.Radius; ++k) w.reals.push_back(kernel.weight(k));
  int finest = 0;
  for (double g : w.reals) {
    if (g == 0.0) continue;
    int exponent = 0;
    std::frexp(g, &exponent);  // g = m x 2^(exponent - 24) with a whole 24-bit m
    finest = std::max(finest, 24 - exponent);
  }
  if (!allowWhole || finest < 16 || finest > 46 || !symmetric(w.reals, w.radius)) return w;
  std::vector<std::int64_t> whole;  // W_0 .. W_R
  for (int d = 0; d <= w.radius; ++d) {
    const double scaled = std::ldexp(w.reals[w.radius + d], finest);
    if (scaled < 0.0 || scaled >= 2147483648.0 - 32768.0) return w;
    whole.push_back(static_cast<std::int64_t>(scaled));
  }
  if (whole.size() % 2 != 0) whole.push_back(0);  // an odd count is padded with a weight of 0
  auto limbs = [](std::int64_t value, std::uint32_t& high, std::uint32_t& low, int half) {
    const std::int64_t lo = ((value + 32768) & 0xFFFF) - 32768;
    const std::int64_t hi = (value - lo) >> 16;
    high |= static_cast<std::uint32_t>(static_cast<std::uint16_t>(hi)) << (16 * half);
    low |= static_cast<std::uint32_t>(static_cast<std::uint16_t>(lo)) << (16 * half);
  };
  for (std::size_t q = 0; 2 * q < whole.size(); ++q) {
    std::uint32_t high = 0, low = 0;
    limbs(whole[2 * q], high, low, 0);
    limbs(whole[2 * q + 1], high, low, 1);
    w.high.push_back(high);
    w.low.push_back(low);
  }
  w.whole = true;
  w.shift = finest - 16;
  return w;
}

// The weights of the last kernel blurred with on this thread: a display blurs picture after
// picture with one sigma, so they are made again only when the kernel changes.
const Weights& weightsFor(const BlurKernel& kernel, bool allowWhole) {
  thread_local struct {
    bool valid = false;
    bool allowWhole = false;
    BlurKernel kernel;
    Weights weights;
  } last;
  const bool same = last.valid && last.allowWhole == allowWhole && last.kernel.Radius == kernel.Radius &&
                    std::memcmp(last.kernel.Weights.data(), kernel.Weights.data(), sizeof kernel.Weights) == 0;
  if (!same) {
    last.weights = weightsOf(kernel, allowWhole);
    last.kernel = kernel;
    last.allowWhole = allowWhole;
    last.valid = true;
  }
  return last.weights;
}

// The kernel of the last sigma blurred with on this thread, made again only when sigma changes:
// its weights take an exponential each.
const BlurKernel& kernelFor(double sigma) {
  thread_local struct {
    bool valid = false;
    double sigma = 0.0;
    BlurKernel kernel;
  } last;
  if (!last.valid || last.sigma != sigma) {
    last.kernel = MakeBlurKernel(sigma);
    last.sigma = sigma;
    last.valid = true;
  }
  return last.kernel;
}

// The working memory of one band, kept between calls (it only grows), so that blurring pictures
// of the same size again allocates nothing. The two passes of a call use it one after the other,
// never at once.
struct BandMemory {
  std::vector<std::uint32_t> behind, ahead;  // the line buffers of LineBlur
  std::vector<double> reals;
  std::vector<std::uint8_t> row;  // a padded row of the horizontal pass
  std::vector<std::uint8_t> out;  // a chunk of outputs of the vertical pass
  std::vector<const std::uint8_t*> rows;
};

// The memory of bands 0 .. count - 1, kept by the thread that splits the picture: whichever
// thread runs band b uses band b's memory, so it is warm after the first call whatever thread
// takes which band, and blurs split on different threads at once use memories of their own.
BandMemory* bandMemories(int count) {
  thread_local std::vector<BandMemory> memories;
  if (memories.size() < static_cast<std::size_t>(count)) memories.resize(static_cast<std::size_t>(count));
  return memories.data();
}

// Room for at least n items.
template <class T>
T* atLeast(std::vector<T>& buffer, std::size_t n) {
  if (buffer.size() < n) buffer.resize(n);
  return buffer.data();
}

// A line buffer: room for n items and kBlock more, which the last block of a line reads beyond
// its end (zeroed for every line, see LineBlur).
template <class T>
T* lineBuffer(std::vector<T>& buffer, std::size_t n) {
  return atLeast(buffer, n + loops::kBlock);
}

struct Pass {
  const Bitmap& from;  // rows of the horizontal pass (the source, or the picture itself)
  Bitmap& to;          // the 24-bit picture being blurred
  const Weights& weights;
  const loops::Loops& loops;
  BandMemory* memories;  // one per band
};

// Convolves a line of bytes, laid out with the repeated edges (R items, `stride` bytes apart,
// before and after), into `count` output bytes: load() or loadRows() takes the line in the form
// the loops sum (so the line's own bytes may change before convolve() runs), convolve() writes
// the outputs. The buffers are the band's thread's own, for lines of up to `bytes` bytes.
class LineBlur {
 public:
  LineBlur(const Pass& pass, std::size_t bytes, BandMemory& memory) : pass_(pass) {
    if (pass.weights.whole) {
      behind_ = lineBuffer(memory.behind, bytes);
      ahead_ = lineBuffer(memory.ahead, bytes);
    } else {
      reals_ = lineBuffer(memory.reals, bytes);
    }
  }

  // A line of `bytes` contiguous bytes.
  void load(const std::uint8_t* line, std::size_t bytes, std::ptrdiff_t stride) {
    if (pass_.weights.whole)
      pass_.loops.pairLine(line, stride, bytes, behind_, ahead_);
    else
      pass_.loops.widenBytes(line, bytes, reals_);
    zeroSlack(bytes);
  }

  // A line of `count` rows of `width` bytes each (the stride), row k at rows[k]; rows[-1] and
  // rows[count] are read too.
  void loadRows(const std::uint8_t* const* rows, std::size_t count, std::size_t width) {
    if (pass_.weights.whole) {
      pass_.loops.pairRows(rows, count, width, behind_, ahead_);
    } else {
      for (std::size_t k = 0; k < count; ++k) pass_.loops.widenBytes(rows[k], width, reals_ + k * width);
    }
    zeroSlack(count * width);
  }

  void convolve(std::ptrdiff_t stride, std::size_t count, std::uint8_t* out) const {
    const Weights& w = pass_.weights;
    if (w.whole) {
      const std::ptrdiff_t centre = w.radius * stride;
      pass_.loops.convolveFolded(behind_ + centre, ahead_ + centre, stride, count, w.high.data(),
                                 w.low.data(), static_cast<int>(w.high.size()), w.shift, out);
    } else {
      pass_.loops.convolve(reals_, stride, count, w.reals.data(), 2 * w.radius + 1, out);
    }
  }

 private:
  void zeroSlack(std::size_t bytes) {
    if (pass_.weights.whole) {
      std::fill_n(behind_ + bytes, loops::kBlock, 0u);
      std::fill_n(ahead_ + bytes, loops::kBlock, 0u);
    } else {
      std::fill_n(reals_ + bytes, loops::kBlock, 0.0);
    }
  }

  const Pass& pass_;
  std::uint32_t* behind_ = nullptr;
  std::uint32_t* ahead_ = nullptr;
  double* reals_ = nullptr;
};

void horizontalBand(const Pass& pass, int band, int bands) {
  const auto [first, last] = platform::BandOf(pass.to.height(), band, bands);
  if (first >= last) return;
  const int w = pass.to.width(), r = pass.weights.radius;
  const std::size_t padded = 3 * static_cast<std::size_t>(w + 2 * r);
  const std::size_t outputs = 3 * static_cast<std::size_t>(w);
  BandMemory& memory = pass.memories[band];
  std::uint8_t* const bytes = atLeast(memory.row, padded + 4);
  LineBlur blur(pass, padded, memory);
  const bool fourBytes = pass.from.format() != PixelFormat::Bgr24;
  std::uint8_t* middle = bytes + 3 * r;
  for (int y = first; y < last; ++y) {
    if (fourBytes)
      pass.loops.compressBgr32(pass.from.row(y), static_cast<std::size_t>(w), middle);
    else
      std::memcpy(middle, pass.from.row(y), outputs);
    for (int i = 1; i <= r; ++i) {
      std::memcpy(middle - 3 * i, middle, 3);
      std::memcpy(middle + outputs + 3 * (i - 1), middle + outputs - 3, 3);
    }
    blur.load(bytes, padded, 3);
    blur.convolve(3, outputs, pass.to.row(y));
  }
}

// One row's part of a strip: the common full width as one fixed-size copy.
inline void copyStrip(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes) {
  if (bytes == kStripBytes)
    std::memcpy(to, from, kStripBytes);
  else
    std::memcpy(to, from, bytes);
}

// The columns of the band in strips of kStripBytes, each strip in chunks of kChunkRows output
// rows. A chunk's outputs are written back only after the next chunk has loaded its rows, which
// reach R + 1 rows into the chunk before it (chunks are longer than that, or the only one).
void verticalBand(const Pass& pass, int band, int bands) {
  const auto [firstColumn, lastColumn] = platform::BandOf(pass.to.width(), band, bands);
  if (firstColumn >= lastColumn) return;
  const int h = pass.to.height(), r = pass.weights.radius;
  const int chunk = std::min(h, kChunkRows);
  BandMemory& memory = pass.memories[band];
  std::uint8_t* const out = atLeast(memory.out, static_cast<std::size_t>(chunk) * kStripBytes);
  LineBlur blur(pass, static_cast<std::size_t>(chunk + 2 * r) * kStripBytes, memory);
  // Row k of the line of the strip is picture row k - R, clamped (the edge rows repeat), for k
  // from -1 to H + 2R: at rows[k + 1].
  std::vector<const std::uint8_t*>& rows = memory.rows;
  rows.resize(static_cast<std::size_t>(h + 2 * r + 2));
  std::uint8_t* const picture = pass.to.bits();
  const std::size_t stride = static_cast<std::size_t>(pass.to.stride());
  for (int x0 = 3 * firstColumn; x0 < 3 * lastColumn; x0 += kStripBytes) {
    const std::size_t sw = static_cast<std::size_t>(std::min(kStripBytes, 3 * lastColumn - x0));
    for (std::size_t k = 0; k < rows.size(); ++k)
      rows[k] = picture + static_cast<std::size_t>(std::clamp(static_cast<int>(k) - 1 - r, 0, h - 1)) * stride + x0;
    std::size_t pending = 0, pendingFirst = 0;  // output rows held in out
    const auto writeBack = [&] {
      for (std::size_t y = 0; y < pending; ++y)
        copyStrip(picture + (pendingFirst + y) * stride + x0, out + y * sw, sw);
    };
    // Output rows [y0, y1) take rows [y0, y1 + 2R) of the line.
    for (int y0 = 0; y0 < h; y0 += chunk) {
      const std::size_t n = static_cast<std::size_t>(std::min(h, y0 + chunk) - y0);
      blur.loadRows(rows.data() + 1 + y0, n + 2 * static_cast<std::size_t>(r), sw);
      writeBack();
      blur.convolve(static_cast<std::ptrdiff_t>(sw), n * sw, out);
      pending = n;
      pendingFirst = static_cast<std::size_t>(y0);
    }
    writeBack();
  }
}

// Both passes: rows of `from` into `to`, then, after every row is done, the columns of `to`.
void blurPasses(const Bitmap& from, Bitmap& to, const BlurKernel& kernel, const BlurOptions& options) {
  const Weights& weights = weightsFor(kernel, options.WholeNumbers);
  const int bands = options.Threads > 0 ? options.Threads : BlurThreadCount(to.width(), to.height());
  const Pass pass{from, to, weights, loops::LoopsFor(options.Level), bandMemories(bands)};
  platform::RunBands(bands, [&pass, bands](int b) { horizontalBand(pass, b, bands); });
  platform::RunBands(bands, [&pass, bands](int b) { verticalBand(pass, b, bands); });
}

}  // namespace

// The pixels a band takes at least. A band more makes a blur faster by less and less, and each
// costs processor time to hand over: a 228 x 128 tile (a 1366 x 768 frame cut 6 x 6) takes 67 us
// in one band, 47 us in two for 40 % more processor time, 31 us in 15 for seven times as much.
// The display blurs tile after tile at 100 frames a second, where the processor time counts: at
// this size such a tile is one band and a 320 x 180 tile (1920 x 1080 cut 6 x 6) three.
constexpr std::int64_t kBandPixels = 128 * 128;

int BlurThreadCount(int width, int height) {
  const std::int64_t bands = std::int64_t{width} * height / kBandPixels;
  return static_cast<int>(std::clamp<std::int64_t>(bands, 1, platform::BandProcessors()));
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
  blurPasses(*rows, dest, kernelFor(sigma), options);
}

void BlurBgr24(Bitmap& picture, const BlurKernel& kernel, const BlurOptions& options) {
  if (picture.empty() || picture.format() != PixelFormat::Bgr24) return;
  blurPasses(picture, picture, kernel, options);
}

}  // namespace effects
