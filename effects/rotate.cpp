#include "effects/rotate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

#include "effects/effect_loops.h"

namespace effects {

using platform::Bitmap;
using platform::Color;
using platform::PixelFormat;

namespace {

// Whether a picture already has a size and the 24-bit layout, so that its pixel store can be
// written over as it is.
bool hasSize(const Bitmap& picture, int width, int height) {
  return picture.width() == width && picture.height() == height && picture.format() == PixelFormat::Bgr24;
}

// Quarter turns clockwise (1, 2 or 3) of a picture with pixels of kSize (3 or 4) bytes, B, G, R
// first, into a 24-bit dst, pixel for pixel: dst pixel (i, j) takes the source pixel that the
// mapping of a turn sends there. Each pixel is moved as 4 bytes, whose fourth the next pixel of
// the row overwrites, except the last of a row (and the last source pixel in memory, which is
// read by its 3 bytes).
template <int kSize>
void turnQuarters(const Bitmap& src, int turns, Bitmap& dst) {
  const int w = src.width(), h = src.height(), dw = dst.width(), dh = dst.height();
  const std::ptrdiff_t stride = src.stride();
  const std::uint8_t* const top = src.bits();
  const std::uint8_t* const last = top + (h - 1) * stride + kSize * (w - 1);
  // Row j of dst: source column j from the bottom row up (1), source row H - 1 - j from its
  // end (2), or source column W - 1 - j from the top row down (3).
  const std::ptrdiff_t step = turns == 1 ? -stride : turns == 2 ? -kSize : stride;
  for (int j = 0; j < dh; ++j) {
    std::uint8_t* const out = dst.row(j);
    const std::uint8_t* in = turns == 1   ? top + (h - 1) * stride + kSize * j
                             : turns == 2 ? top + (h - 1 - j) * stride + kSize * (w - 1)
                                          : top + kSize * (w - 1 - j);
    for (int i = 0; i < dw - 1; ++i, in += step) {
      std::uint32_t p = 0;
      if (kSize == 4 || in != last)
        std::memcpy(&p, in, 4);
      else
        std::memcpy(&p, in, 3);
      std::memcpy(out + 3 * i, &p, 4);
    }
    std::memcpy(out + 3 * (dw - 1), in, 3);
  }
}

bool quarterTurns(const Bitmap& src, int turns, Bitmap& dst) {
  const bool swapped = turns != 2;
  const int dw = swapped ? src.height() : src.width(), dh = swapped ? src.width() : src.height();
  // Every pixel of the turned picture is written, so its store is reused as it is.
  if (!hasSize(dst, dw, dh) && !dst.reshape(dw, dh, PixelFormat::Bgr24)) return false;
  if (src.bytesPerPixel() == 4)
    turnQuarters<4>(src, turns, dst);
  else
    turnQuarters<3>(src, turns, dst);
  return true;
}

// A product that the compiler must round on its own: it may not fuse it with a following
// addition into one multiply-add, whose single rounding would move some pixels.
inline double settled(double v) {
  volatile double rounded = v;
  return rounded;
}

// The turned picture is built with 4-byte pixels, so that a pixel is one store, in a frame of
// guard places around it: one column on each side, two rows above and two below. A write that
// falls outside the picture is moved to the nearest guard place on its side, which nothing
// reads, instead of being skipped by a branch: columns are limited to -1 .. NW, rows to -2 ..
// NH + 2 for the first write (so the second, a row lower, also stays in a guard row when the
// first lies above the picture).
struct Frame {
  std::int32_t columns, rows;  // of the turned picture
  std::size_t width() const { return static_cast<std::size_t>(columns) + 2; }
  std::size_t size() const { return width() * (static_cast<std::size_t>(rows) + 4); }
  // The place of picture pixel (0, 0).
  std::size_t origin() const { return 2 * width() + 1; }
};

// Writes every pixel of a source row (of kSize-byte pixels, B, G, R first) at its place and a
// row lower, in the order of the pixels. Places and pixels are read two at a time, one 8-byte
// load each, which leaves the loop little besides its two stores per pixel; a 3-byte pixel is
// read with the next pixel's first byte as its fourth, which the packing drops.
template <int kSize>
void writeRow(const std::int32_t* places, const std::uint8_t* pixels, std::size_t n, std::uint32_t* frame,
              std::size_t frameWidth) {
  std::uint32_t* const below = frame + frameWidth;
  std::size_t x = 0;
  // The 8 bytes of a pair stay within the row: for 3-byte pixels while a pixel follows the pair.
  for (; x + (kSize == 4 ? 2 : 3) <= n; x += 2) {
    std::uint64_t at, p;
    std::memcpy(&at, places + x, 8);
    std::memcpy(&p, pixels + kSize * x, 8);
    const std::uint32_t at0 = static_cast<std::uint32_t>(at), at1 = static_cast<std::uint32_t>(at >> 32);
    const std::uint32_t p0 = static_cast<std::uint32_t>(p), p1 = static_cast<std::uint32_t>(p >> (8 * kSize));
    frame[at0] = p0;
    below[at0] = p0;
    frame[at1] = p1;
    below[at1] = p1;
  }
  for (; x < n; ++x) {
    std::uint32_t p = 0;
    std::memcpy(&p, pixels + kSize * x, 3);
    frame[places[x]] = p;
    below[places[x]] = p;
  }
}

// Whether the place of one pixel (x c, x s) of a row lies within the row's limits, reckoned as
// the loops do.
bool withinLimits(const loops::TurnRow& r, double xc, double xs) {
  const double col = std::nearbyint((xc - r.ys) - r.dx), row = std::nearbyint((xs + r.yc) - r.dy);
  return col >= r.lowestColumn && col <= r.highestColumn && row >= r.lowestRow && row <= r.highestRow;
}

// Whether every pixel of a w x h picture lands within the limits. Each coordinate of a place
// moves one way only along a row and one way only down a column (every step of its arithmetic
// is monotonic), so the four corners bound all of them.
bool cornersWithinLimits(loops::TurnRow r, const RotationBox& box, const std::vector<double>& xc,
                         const std::vector<double>& xs, int w, int h) {
  for (int y : {0, h - 1}) {
    r.ys = settled(y * box.Sin);
    r.yc = settled(y * box.Cos);
    for (int x : {0, w - 1})
      if (!withinLimits(r, xc[x], xs[x])) return false;
  }
  return true;
}

// The working buffer of the forward mapping, kept by each thread between calls for pictures
// up to kKeptPixels, so that turning such pictures again and again allocates nothing.
constexpr std::size_t kKeptPixels = std::size_t{1} << 20;

std::uint32_t* workingBuffer(std::size_t pixels, std::unique_ptr<std::uint32_t[]>& own) {
  thread_local std::unique_ptr<std::uint32_t[]> kept;
  thread_local std::size_t keptPixels = 0;
  if (pixels > kKeptPixels) {
    own.reset(new (std::nothrow) std::uint32_t[pixels]);
    return own.get();
  }
  if (keptPixels < pixels) {
    kept.reset(new (std::nothrow) std::uint32_t[pixels]);
    keptPixels = kept ? pixels : 0;
  }
  return kept.get();
}

// The forward mapping of every source pixel (3 or 4 bytes, B, G, R first) onto dst (24-bit,
// NW x (NH + 2)), over the background colour. False when there is no room for the working
// buffer.
bool turnForward(const Bitmap& src, const RotationBox& box, Color back, Bitmap& dst, SimdLevel level) {
  const int w = src.width(), h = src.height();
  const Frame frame{dst.width(), dst.height()};
  const loops::Loops& loops = loops::LoopsFor(level);
  const std::uint32_t background = platform::BlueOf(back) | (platform::GreenOf(back) << 8) |
                                   (static_cast<std::uint32_t>(platform::RedOf(back)) << 16) | 0xFF000000u;
  // The frame, then a row for the last packed row with the packing loop's slack.
  const std::size_t fw = frame.width(), n = static_cast<std::size_t>(frame.columns);
  std::unique_ptr<std::uint32_t[]> own;
  std::uint32_t* const turned = workingBuffer(frame.size() + n + 2, own);
  if (!turned) return false;
  std::uint32_t* const origin = turned + frame.origin();
  std::fill_n(origin, n, background);
  for (int y = 1; y < frame.rows; ++y) std::memcpy(origin + y * fw, origin, n * 4);
  // x c and x s are the same for every row.
  const std::size_t slack = static_cast<std::size_t>(w) + loops::kTurnSlack;
  // Per-thread scratch rows, so that turning pictures again and again allocates nothing.
  thread_local std::vector<double> xc, xs;
  thread_local std::vector<std::int32_t> places;
  xc.assign(slack, 0.0);
  xs.assign(slack, 0.0);
  places.resize(slack);
  for (int x = 0; x < w; ++x) {
    xc[x] = settled(x * box.Cos);
    xs[x] = settled(x * box.Sin);
  }
  loops::TurnRow row{0.0,   0.0, double(box.Dx), double(box.Dy), -1.0, double(frame.columns), -2.0, double(frame.rows),
                     false, double(fw), static_cast<std::int32_t>(frame.origin())};
  row.limit = !cornersWithinLimits(row, box, xc, xs, w, h);
  const auto write = src.format() == PixelFormat::Bgr24 ? writeRow<3> : writeRow<4>;
  for (int y = 0; y < h; ++y) {
    row.ys = settled(y * box.Sin);
    row.yc = settled(y * box.Cos);
    loops.turnRow(xc.data(), xs.data(), static_cast<std::size_t>(w), row, places.data());
    write(places.data(), src.row(y), static_cast<std::size_t>(w), turned, fw);
  }
  // Back to 3-byte pixels. The packing loop writes up to 4 bytes past a row's pixels: into the
  // next row, which is packed afterwards, and for the last row into a buffer with that slack.
  const auto rowOf = [&](int y) { return reinterpret_cast<const std::uint8_t*>(origin + y * fw); };
  const int last = frame.rows - 1;
  for (int y = 0; y < last; ++y) loops.compressBgr32(rowOf(y), n, dst.row(y));
  std::uint8_t* const lastRow = reinterpret_cast<std::uint8_t*>(turned + frame.size());
  loops.compressBgr32(rowOf(last), n, lastRow);
  std::memcpy(dst.row(last), lastRow, n * 3);
  return true;
}

}  // namespace

double NormaliseAngle(double degrees) {
  if (!std::isfinite(degrees)) return 0.0;
  // Subtracting 360 from a >= 360 (or adding it to a < 0) is exact while the result keeps the
  // scale of a multiple of 360, so the loops end on the exact remainder, which fmod gives at
  // once; only the last addition of a tiny negative remainder can round, as it does there.
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360.0;
  return a;
}

std::int32_t NearestInteger(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

RotationBox RotationBoxFor(double a, std::int32_t width, std::int32_t height) {
  RotationBox box;
  const double theta = a * std::numbers::pi / 180.0;
  const double c = std::cos(theta), s = std::sin(theta);
  const double w = width, h = height;
  const double wc = settled(w * c), ws = settled(w * s), hc = settled(h * c), hs = settled(h * s);
  box.Cos = c;
  box.Sin = s;
  if (a <= 90) {
    box.Dx = NearestInteger(-hs);
    box.Width = std::abs(box.Dx) + NearestInteger(wc);
    box.Dy = 0;
    box.Height = NearestInteger(ws + hc);
  } else if (a <= 180) {
    box.Dx = NearestInteger(wc - hs);
    box.Width = std::abs(box.Dx);
    box.Dy = NearestInteger(hc);
    box.Height = std::abs(box.Dy) + NearestInteger(ws);
  } else if (a <= 270) {
    box.Dx = NearestInteger(wc);
    box.Width = std::abs(box.Dx) + NearestInteger(-hs);
    box.Dy = NearestInteger(ws + hc);
    box.Height = std::abs(box.Dy);
  } else {
    box.Dx = 0;
    box.Width = NearestInteger(wc - hs);
    box.Dy = NearestInteger(ws);
    box.Height = std::abs(box.Dy) + NearestInteger(hc);
  }
  return box;
}

bool RotatePicture(const Bitmap& source, double angle, Color back, Bitmap& result, SimdLevel level) {
  // Pixels of 3 or 4 bytes that start with B, G, R are read as they are.
  if (&source == &result || source.format() == PixelFormat::Indexed8) {
    const Bitmap copy = source.converted(PixelFormat::Bgr24);
    return RotatePicture(copy, angle, back, result, level);
  }
  if (source.empty()) {
    result = Bitmap();
    return false;
  }
  const double a = NormaliseAngle(angle);
  switch (NearestInteger(a)) {
    case 0:
      // Copied into the result's own store, which is reused when large enough.
      result = source;
      result.convert(PixelFormat::Bgr24);
      return true;
    case 90: return quarterTurns(source, 1, result);
    case 180: return quarterTurns(source, 2, result);
    case 270: return quarterTurns(source, 3, result);
    default: break;
  }
  const RotationBox box = RotationBoxFor(a, source.width(), source.height());
  // Every pixel of the turned picture is written, so its store is reused as it is.
  if (!hasSize(result, box.Width, box.Height + 2) && !result.reshape(box.Width, box.Height + 2, PixelFormat::Bgr24))
    return false;
  if (result.empty()) return false;
  if (turnForward(source, box, back, result, level)) return true;
  result = Bitmap();
  return false;
}

}  // namespace effects
