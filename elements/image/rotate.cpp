#include "elements/image/rotate.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

using platform::Bitmap;
using platform::Color;
using platform::PixelFormat;

namespace {

// Adding and taking away 1.5 * 2^52 leaves v rounded to a whole number with halves to even
// (the default rounding of every real operation), for |v| < 2^51: the same as std::nearbyint,
// but a plain addition that the compiler can put in vectors.
constexpr double kRoundingBias = 6755399441055744.0;

inline std::int32_t nearestFast(double v) { return static_cast<std::int32_t>((v + kRoundingBias) - kRoundingBias); }

inline void copyPixel(std::uint8_t* to, const std::uint8_t* from) { std::memcpy(to, from, 3); }

// Every pixel of a 24-bit picture set to one colour.
void fillBgr24(Bitmap& picture, Color color) {
  const int w = picture.width(), h = picture.height();
  if (picture.empty()) return;
  const std::uint8_t px[3] = {platform::BlueOf(color), platform::GreenOf(color), platform::RedOf(color)};
  std::uint8_t* first = picture.row(0);
  for (int x = 0; x < w; ++x) copyPixel(first + 3 * x, px);
  for (int y = 1; y < h; ++y) std::memcpy(picture.row(y), first, static_cast<std::size_t>(w) * 3);
}

// Quarter turns clockwise (1, 2 or 3) of a 24-bit picture into dst, pixel for pixel. dst pixel
// (i, j) takes the source pixel that the mapping of a turn sends there.
bool quarterTurns(const Bitmap& src, int turns, Bitmap& dst) {
  const int w = src.width(), h = src.height();
  const bool swapped = turns != 2;
  if (!dst.create(swapped ? h : w, swapped ? w : h, PixelFormat::Bgr24)) return false;
  const int dw = dst.width(), dh = dst.height();
  for (int j = 0; j < dh; ++j) {
    std::uint8_t* out = dst.row(j);
    switch (turns) {
      case 1:  // (x, y) -> (H - 1 - y, x): row j is source column j, bottom row first
        for (int i = 0; i < dw; ++i) copyPixel(out + 3 * i, src.row(h - 1 - i) + 3 * j);
        break;
      case 2: {  // (x, y) -> (W - 1 - x, H - 1 - y): row j is source row H - 1 - j reversed
        const std::uint8_t* in = src.row(h - 1 - j);
        for (int i = 0; i < dw; ++i) copyPixel(out + 3 * i, in + 3 * (w - 1 - i));
        break;
      }
      default:  // (x, y) -> (y, W - 1 - x): row j is source column W - 1 - j, top row first
        for (int i = 0; i < dw; ++i) copyPixel(out + 3 * i, src.row(i) + 3 * (w - 1 - j));
        break;
    }
  }
  return true;
}

// The forward mapping of every source pixel onto dst (already filled with the background).
void turnForward(const Bitmap& src, const RotationBox& box, Bitmap& dst) {
  const int w = src.width(), h = src.height();
  const std::size_t stride = static_cast<std::size_t>(dst.stride());
  const std::uint32_t cols = static_cast<std::uint32_t>(dst.width());
  const std::uint32_t rows = static_cast<std::uint32_t>(dst.height());
  const double c = box.Cos, s = box.Sin;
  const double dx = box.Dx, dy = box.Dy;
  // x c and x s are the same for every row; each sum below is then formed in the order of the
  // formula, so every coordinate is exactly nearest(x c - y s - dx), nearest(x s + y c - dy).
  std::vector<double> xc(static_cast<std::size_t>(w)), xs(static_cast<std::size_t>(w));
  for (int x = 0; x < w; ++x) {
    xc[x] = x * c;
    xs[x] = x * s;
  }
  std::vector<std::int32_t> col(static_cast<std::size_t>(w)), row(static_cast<std::size_t>(w));
  std::uint8_t* out = dst.bits();
  for (int y = 0; y < h; ++y) {
    const double ys = y * s, yc = y * c;
    for (int x = 0; x < w; ++x) {
      col[x] = nearestFast((xc[x] - ys) - dx);
      row[x] = nearestFast((xs[x] + yc) - dy);
    }
    const std::uint8_t* in = src.row(y);
    for (int x = 0; x < w; ++x, in += 3) {
      const std::uint32_t tc = static_cast<std::uint32_t>(col[x]);
      if (tc >= cols) continue;
      // A row of -1 wraps to the largest value: only its second write, on row 0, lands.
      const std::uint32_t tr = static_cast<std::uint32_t>(row[x]);
      std::uint8_t* column = out + std::size_t{tc} * 3;
      if (tr < rows) copyPixel(column + std::size_t{tr} * stride, in);
      if (tr + 1 < rows) copyPixel(column + std::size_t{tr + 1} * stride, in);
    }
  }
}

}  // namespace

double NormaliseAngle(double degrees) {
  if (!std::isfinite(degrees)) return 0.0;
  // Subtracting 360 from a ≥ 360 (or adding it to a < 0) is exact while the result keeps the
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
  box.Cos = c;
  box.Sin = s;
  if (a <= 90) {
    box.Dx = NearestInteger(-h * s);
    box.Width = std::abs(box.Dx) + NearestInteger(w * c);
    box.Dy = 0;
    box.Height = NearestInteger(w * s + h * c);
  } else if (a <= 180) {
    box.Dx = NearestInteger(w * c - h * s);
    box.Width = std::abs(box.Dx);
    box.Dy = NearestInteger(h * c);
    box.Height = std::abs(box.Dy) + NearestInteger(w * s);
  } else if (a <= 270) {
    box.Dx = NearestInteger(w * c);
    box.Width = std::abs(box.Dx) + NearestInteger(-h * s);
    box.Dy = NearestInteger(w * s + h * c);
    box.Height = std::abs(box.Dy);
  } else {
    box.Dx = 0;
    box.Width = NearestInteger(w * c - h * s);
    box.Dy = NearestInteger(w * s);
    box.Height = std::abs(box.Dy) + NearestInteger(h * c);
  }
  return box;
}

bool RotatePicture(const Bitmap& source, double angle, Color back, Bitmap& result) {
  if (&source == &result || source.format() != PixelFormat::Bgr24) {
    const Bitmap copy = source.converted(PixelFormat::Bgr24);
    return RotatePicture(copy, angle, back, result);
  }
  if (source.empty()) {
    result = Bitmap();
    return false;
  }
  const double a = NormaliseAngle(angle);
  switch (NearestInteger(a)) {
    case 0:
      result = source;
      return true;
    case 90: return quarterTurns(source, 1, result);
    case 180: return quarterTurns(source, 2, result);
    case 270: return quarterTurns(source, 3, result);
    default: break;
  }
  const RotationBox box = RotationBoxFor(a, source.width(), source.height());
  if (!result.create(box.Width, box.Height + 2, PixelFormat::Bgr24) || result.empty()) return false;
  fillBgr24(result, back);
  turnForward(source, box, result);
  return true;
}
