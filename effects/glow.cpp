#include "effects/glow.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "effects/effect_loops.h"

namespace effects {

using platform::Bitmap;
using platform::PixelFormat;

namespace {

// Rows of 4-byte pixels (B, G, R, X) of a picture, whatever its layout.
// `expanded` is the caller's buffer for the widened rows of a 24-bit picture.
class PixelRows {
 public:
  PixelRows(const Bitmap& picture, const loops::Loops& loops, std::vector<std::uint8_t>& expanded)
      : loops_(loops), expanded_(expanded) {
    if (picture.format() == PixelFormat::Indexed8) {
      device_ = picture.converted(PixelFormat::Device);
      picture_ = &device_;
    } else {
      picture_ = &picture;
    }
    widen_ = picture_->format() == PixelFormat::Bgr24;
    if (widen_) expanded_.resize(4 * static_cast<std::size_t>(picture.width()));
  }

  // Valid until the next call.
  const std::uint8_t* row(int y) {
    if (!widen_) return picture_->row(y);
    loops_.expandBgr24(picture_->row(y), static_cast<std::size_t>(picture_->width()), expanded_.data());
    return expanded_.data();
  }

 private:
  const loops::Loops& loops_;
  const Bitmap* picture_ = nullptr;
  Bitmap device_;
  std::vector<std::uint8_t>& expanded_;
  bool widen_ = false;
};

// The working rows of one glow, kept per thread between calls: a display glows picture after
// picture of the same sizes, and these only grow.
struct GlowRows {
  std::vector<std::uint8_t> expanded, bright, packed;
  std::array<std::vector<std::uint16_t>, 6> dark;
  std::vector<std::uint16_t> none, sums;
  std::vector<std::uint32_t> mean;
};

}  // namespace

void GlowPicture(const Bitmap& source, Bitmap& result, std::int32_t divisor, platform::Color key,
                 SimdLevel level) {
  if (&source == &result) {
    const Bitmap copy = source;
    GlowPicture(copy, result, divisor, key, level);
    return;
  }
  if (source.empty()) {
    result = source.converted(PixelFormat::Bgr24);
    return;
  }
  const int w = source.width(), h = source.height();
  if (result.width() != w || result.height() != h || result.format() != PixelFormat::Bgr24) {
    if (!result.create(w, h, PixelFormat::Bgr24)) return;
  }
  const loops::Loops& loops = loops::LoopsFor(level);
  thread_local GlowRows work;
  PixelRows pixels(source, loops, work.expanded);
  const std::size_t n = static_cast<std::size_t>(w);
  std::vector<std::uint8_t>& bright = work.bright;
  std::vector<std::uint8_t>& packed = work.packed;
  bright.resize(4 * n);
  packed.resize(3 * n + 4);

  if (divisor == 0) {  // nothing to divide by: the copy stays as it is
    for (int y = 0; y < h; ++y) {
      loops.compressBgr32(pixels.row(y), n, packed.data());
      std::memcpy(result.row(y), packed.data(), 3 * n);
    }
    return;
  }

  const std::uint32_t keyBgr = platform::BlueOf(key) | (platform::GreenOf(key) << 8) | (platform::RedOf(key) << 16);
  // Darkness of the rows in the 5-row window (and the one entering), by row number mod 6.
  std::array<std::vector<std::uint16_t>, 6>& dark = work.dark;
  for (auto& r : dark) r.resize(n);
  std::vector<std::uint16_t>& none = work.none;
  none.assign(n, 0);
  // Column sums of the window's darkness, with two zero columns on each side.
  std::vector<std::uint16_t>& sums = work.sums;
  sums.assign(n + 4, 0);
  std::uint16_t* const columns = sums.data() + 2;
  std::vector<std::uint32_t>& mean = work.mean;
  mean.resize(n);

  for (int y = 0; y <= std::min(2, h - 1); ++y) {
    loops.darkness(pixels.row(y), n, keyBgr, dark[y].data());
    loops.addSubRows(columns, dark[y].data(), none.data(), n);
  }
  for (int y = 0; y < h; ++y) {
    if (y > 0) {
      const int entering = y + 2, leaving = y - 3;
      const std::uint16_t* add = none.data();
      const std::uint16_t* sub = leaving >= 0 ? dark[leaving % 6].data() : none.data();
      if (entering < h) {
        loops.darkness(pixels.row(entering), n, keyBgr, dark[entering % 6].data());
        add = dark[entering % 6].data();
      }
      loops.addSubRows(columns, add, sub, n);
    }
    const int rows = std::min(h - 1, y + 2) - std::max(0, y - 2) + 1;
    loops.boxMean(sums.data(), n, 5 * rows, mean.data());
    // The windows cut by the left and right edges have fewer columns.
    for (int x : {0, 1, w - 2, w - 1}) {
      if (x < 0 || x >= w) continue;
      const int cells = rows * (std::min(w - 1, x + 2) - std::max(0, x - 2) + 1);
      unsigned sum = 0;
      for (int i = 0; i < 5; ++i) sum += sums[static_cast<std::size_t>(x + i)];
      mean[static_cast<std::size_t>(x)] = sum / static_cast<unsigned>(cells);
    }
    if (divisor == 1)
      loops.brighten(pixels.row(y), mean.data(), n, bright.data());
    else
      loops.brightenDivided(pixels.row(y), mean.data(), n, static_cast<double>(divisor), bright.data());
    loops.compressBgr32(bright.data(), n, packed.data());
    std::memcpy(result.row(y), packed.data(), 3 * n);
  }
}

}  // namespace effects
