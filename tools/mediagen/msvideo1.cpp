#include "msvideo1.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "bytes.h"

namespace mediagen {
namespace {

std::uint16_t to555(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3));
}

int distance(std::uint16_t a, std::uint16_t b) {
  const int dr = ((a >> 10) & 31) - ((b >> 10) & 31), dg = ((a >> 5) & 31) - ((b >> 5) & 31), db = (a & 31) - (b & 31);
  return dr * dr + dg * dg + db * db;
}

// Block pixels in coding order: rows from the bottom of the block up, each left to right (the
// format stores pictures bottom-up).
using Block = std::array<std::uint16_t, 16>;

// The two colours that represent a set of pixels: the pair farthest apart (exact for up to two
// distinct colours).
std::pair<std::uint16_t, std::uint16_t> pickPair(const std::uint16_t* const* px, int n) {
  std::uint16_t a = *px[0], b = *px[0];
  int best = -1;
  for (int i = 0; i < n; ++i)
    for (int j = i; j < n; ++j) {
      const int d = distance(*px[i], *px[j]);
      if (d > best) best = d, a = *px[i], b = *px[j];
    }
  return {a, b};
}

class BlockWriter {
 public:
  explicit BlockWriter(ByteWriter& out) : out_(out) {}
  void skip() {
    if (++skips_ == 1023) flushSkips();
  }
  void code(std::uint16_t v) {
    flushSkips();
    out_.u16le(v);
  }
  void flushSkips() {
    if (skips_) out_.u16le(static_cast<std::uint16_t>(0x8400 + skips_));
    skips_ = 0;
  }

 private:
  ByteWriter& out_;
  int skips_ = 0;
};

}  // namespace

MsVideo1Encoder::MsVideo1Encoder(int width, int height)
    : width_(width), height_(height), previous_(static_cast<std::size_t>(width) * height) {
  if (width % 4 || height % 4) throw std::invalid_argument("MS Video 1 needs sizes in multiples of 4");
}

std::vector<std::uint8_t> MsVideo1Encoder::encode(const Image& rgb, bool keyFrame) {
  ByteWriter out;
  BlockWriter w(out);
  const int blocksHigh = height_ / 4, blocksWide = width_ / 4;
  for (int by = blocksHigh - 1; by >= 0; --by) {
    for (int bx = 0; bx < blocksWide; ++bx) {
      Block px;
      bool same = true;
      for (int j = 0; j < 4; ++j) {
        const int y = by * 4 + 3 - j;
        for (int i = 0; i < 4; ++i) {
          const int x = bx * 4 + i;
          px[static_cast<std::size_t>(j * 4 + i)] = to555(rgb.at(x, y));
          same &= px[static_cast<std::size_t>(j * 4 + i)] == previous_[static_cast<std::size_t>(y) * width_ + x];
        }
      }
      if (same && !keyFrame) {
        w.skip();
        continue;
      }
      // Distinct colours of the whole block (up to three are enough to decide).
      std::uint16_t c0 = px[0], c1 = px[0];
      int distinct = 1;
      for (std::uint16_t v : px) {
        if (v == c0 || (distinct == 2 && v == c1)) continue;
        if (distinct == 1) c1 = v, distinct = 2;
        else { distinct = 3; break; }
      }
      Block decoded;
      // A one-colour block stores the colour with the top bit set; colours whose top byte would
      // read as a skip code (red 1) go as two-colour blocks instead.
      const bool redOne = ((c0 >> 10) & 31) == 1;
      if (distinct == 1 && !redOne) {
        w.code(static_cast<std::uint16_t>(c0 | 0x8000));
        decoded.fill(c0);
      } else if (distinct <= 2) {
        // Flag bit set selects the first colour; the top flag bit must stay clear.
        std::uint16_t first = c0, second = c1;
        if (px[15] == first) std::swap(first, second);
        std::uint16_t flags = 0;
        if (first != second)
          for (int k = 0; k < 16; ++k)
            if (px[static_cast<std::size_t>(k)] == first) flags |= static_cast<std::uint16_t>(1u << k);
        w.code(flags);
        out.u16le(first);
        out.u16le(second);
        decoded = px;
      } else {
        // Eight colours: a pair for each quarter, the first colour's top bit marking the mode.
        std::array<std::uint16_t, 8> colours{};
        std::uint16_t flags = 0;
        for (int q = 0; q < 4; ++q) {
          const int qx = (q & 1) * 2, qy = (q >> 1) * 2;
          const std::uint16_t* members[4];
          int idx[4];
          for (int k = 0; k < 4; ++k) {
            idx[k] = (qy + k / 2) * 4 + qx + k % 2;
            members[k] = &px[static_cast<std::size_t>(idx[k])];
          }
          auto [a, b] = pickPair(members, 4);
          if (q == 3 && a != b) {
            // The top flag bit belongs to the last pixel of quarter 3; keep it clear.
            if (distance(px[15], a) <= distance(px[15], b)) std::swap(a, b);
          }
          colours[static_cast<std::size_t>(2 * q)] = a;
          colours[static_cast<std::size_t>(2 * q + 1)] = b;
          for (int k = 0; k < 4; ++k) {
            const std::uint16_t v = px[static_cast<std::size_t>(idx[k])];
            const bool useFirst = distance(v, a) < distance(v, b) || (a == b);
            if (useFirst && !(q == 3 && k == 3)) flags |= static_cast<std::uint16_t>(1u << idx[k]);
            decoded[static_cast<std::size_t>(idx[k])] = useFirst && !(q == 3 && k == 3) ? a : b;
          }
        }
        w.code(flags);
        out.u16le(static_cast<std::uint16_t>(colours[0] | 0x8000));
        for (std::size_t k = 1; k < 8; ++k) out.u16le(colours[k]);
      }
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
          previous_[static_cast<std::size_t>(by * 4 + 3 - j) * width_ + bx * 4 + i] = decoded[static_cast<std::size_t>(j * 4 + i)];
    }
  }
  w.flushSkips();
  out.u16le(0);   // end of frame
  return out.take();
}

}  // namespace mediagen
