#include "pictures.h"

#include <cmath>
#include <numbers>

#include "bytes.h"
#include "figure.h"
#include "noise.h"

namespace mediagen {
namespace {

constexpr double kPi = std::numbers::pi;

double smoothstep(double e0, double e1, double x) {
  double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Distance from p to the segment a-b.
double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// Light on a sphere-like surface with normal (nx, ny, nz), from the upper left, with a highlight.
double diffuseLight(double nx, double ny, double nz, double& highlight) {
  const double n = std::sqrt(nx * nx + ny * ny + nz * nz);
  nx /= n, ny /= n, nz /= n;
  const double lx = -0.5, ly = -0.6, lz = 0.62;
  const double d = std::max(0.0, nx * lx + ny * ly + nz * lz);
  // Highlight (Blinn): the half-way direction between the light and the viewer (0, 0, 1).
  const double hx = lx, hy = ly, hz = lz + 1, hn = std::sqrt(hx * hx + hy * hy + hz * hz);
  highlight = 0.45 * std::pow(std::max(0.0, (nx * hx + ny * hy + nz * hz) / hn), 60);
  return 0.3 + 0.72 * d;
}

// ---- The balloon ---------------------------------------------------------------------------

constexpr double kBalloonCx = 118, kBalloonCy = 128, kBalloonR = 104;
constexpr double kMouthY = 272, kMouthHalf = 21;

// Half-width of the envelope at height y; negative outside its height.
double envelopeHalfWidth(double y) {
  if (y < kBalloonCy - kBalloonR || y > kMouthY) return -1;
  if (y <= kBalloonCy) {
    const double dy = y - kBalloonCy;
    return std::sqrt(std::max(0.0, kBalloonR * kBalloonR - dy * dy));
  }
  const double t = (y - kBalloonCy) / (kMouthY - kBalloonCy);
  return kMouthHalf + (kBalloonR - kMouthHalf) * std::pow(std::cos(t * kPi / 2), 1.25);
}

bool shadeBalloon(double x, double y, Colour& out) {
  const double cx = kBalloonCx;
  // Envelope with its gores.
  const double half = envelopeHalfWidth(y);
  if (half > 0 && std::abs(x - cx) <= half) {
    const double u = (x - cx) / half;                       // -1 .. 1 across
    const double v = (y - kBalloonCy) / (kMouthY - kBalloonCy + kBalloonR);
    const double nz = std::sqrt(std::max(0.0, 1 - u * u));
    double highlight = 0;
    const double ny = y < kBalloonCy ? (y - kBalloonCy) / kBalloonR : 0.35 * v;
    const double light = diffuseLight(u * 0.95, ny, nz, highlight);
    const double phi = std::asin(std::clamp(u, -1.0, 1.0));  // longitude
    const int gore = static_cast<int>(std::floor((phi + kPi / 2) / (kPi / 9)));
    static const Colour gores[3] = {{222, 40, 52}, {250, 196, 40}, {236, 104, 28}};
    Colour base = gores[((gore % 3) + 3) % 3];
    // A cream band round the widest part, with red diamonds on it.
    const double bandTop = kBalloonCy + 26, bandBottom = kBalloonCy + 46;
    if (y >= bandTop && y <= bandBottom) {
      base = {246, 236, 214};
      const double period = kPi / 9;
      const double local = std::fmod(phi + kPi, period) / period - 0.5;   // -0.5 .. 0.5
      const double mid = (y - (bandTop + bandBottom) / 2) / ((bandBottom - bandTop) / 2);
      if (std::abs(local) * 2 + std::abs(mid) < 0.8) base = {180, 30, 60};
    }
    // Seams between gores.
    const double seam = std::abs(std::fmod(phi + kPi / 2, kPi / 9) - kPi / 18) / (kPi / 18);
    if (seam > 0.93) base = scale(base, 0.78);
    // Darker skirt near the mouth.
    base = scale(base, 1 - 0.25 * smoothstep(kMouthY - 30, kMouthY, y));
    out = add(scale(base, light), scale(Colour{255, 250, 235}, 0.75 * highlight));
    return true;
  }
  // Burner glow under the mouth.
  if (y > kMouthY && y < kMouthY + 12 && std::abs(x - cx) < 12 - (y - kMouthY) * 0.6) {
    const double t = (y - kMouthY) / 12;
    out = mix(Colour{255, 226, 120}, Colour{240, 110, 30}, t);
    return true;
  }
  // Ropes from the mouth to the basket.
  constexpr double kBasketTop = 300, kBasketBottom = 340, kBasketHalf = 27;
  const double ropes[4][4] = {{cx - kMouthHalf, kMouthY, cx - kBasketHalf + 2, kBasketTop},
                              {cx - 8, kMouthY + 2, cx - 9, kBasketTop},
                              {cx + 8, kMouthY + 2, cx + 9, kBasketTop},
                              {cx + kMouthHalf, kMouthY, cx + kBasketHalf - 2, kBasketTop}};
  for (const auto& r : ropes) {
    if (segmentDistance(x, y, r[0], r[1], r[2], r[3]) < 1.1) {
      out = {92, 64, 44};
      return true;
    }
  }
  // The wicker basket, slightly narrower at the bottom, with a rim.
  if (y >= kBasketTop && y <= kBasketBottom) {
    const double t = (y - kBasketTop) / (kBasketBottom - kBasketTop);
    const double half = kBasketHalf - 4 * t;
    const double corner = y > kBasketBottom - 5 ? (y - (kBasketBottom - 5)) : 0;
    if (std::abs(x - cx) <= half - corner * corner / 6) {
      const double across = (x - cx) / half;
      if (y < kBasketTop + 6) {
        out = scale(Colour{150, 96, 52}, 1.05 - 0.25 * std::abs(across));
      } else {
        const double weave = 0.5 + 0.5 * std::sin((x - cx) * 0.9 + std::floor((y - kBasketTop) / 4) * 1.7) *
                                       std::sin((y - kBasketTop) * kPi / 4);
        const Colour light{196, 140, 78}, dark{120, 76, 38};
        out = scale(mix(dark, light, weave), 1.05 - 0.35 * across * across - 0.2 * t);
      }
      return true;
    }
  }
  return false;
}

// ---- The butterfly -------------------------------------------------------------------------

constexpr double kBodyX = 250, kBodyY = 178;

struct Ellipse {
  double cx, cy, a, b, angle;
  // Normalised radius of a point (1 on the edge) and its angle round the centre.
  double radius(double x, double y, double& theta) const {
    const double dx = x - cx, dy = y - cy;
    const double c = std::cos(angle), s = std::sin(angle);
    const double u = (dx * c + dy * s) / a, v = (-dx * s + dy * c) / b;
    theta = std::atan2(v, u);
    return std::hypot(u, v);
  }
};

// Wings in the butterfly's right half (x measured from the body); the left half is mirrored.
const Ellipse kUpperWing{112, -52, 124, 88, -0.45};
const Ellipse kLowerWing{78, 78, 92, 72, 0.72};
const Ellipse kTailWing{70, 148, 34, 22, 1.15};

bool shadeWing(double wx, double wy, Colour& out) {
  double tu, tl, tt;
  const double ru = kUpperWing.radius(wx, wy, tu);
  const double rl = kLowerWing.radius(wx, wy, tl);
  const double rt = kTailWing.radius(wx, wy, tt);
  // Scalloped edges.
  const double su = 1 + 0.035 * std::cos(tu * 9);
  const double sl = 1 + 0.04 * std::cos(tl * 8);
  const bool upper = ru < su, lower = rl < sl, tail = rt < 1;
  if (!upper && !lower && !tail) return false;

  const double angle = std::atan2(wy, wx);          // round the body
  const double dist = std::hypot(wx, wy);
  const double edge = upper ? ru / su : lower ? rl / sl : 0.9;   // 0 centre .. 1 edge
  // Base colours: magenta near the body through orange to gold.
  const Colour inner{196, 36, 120}, middle{244, 110, 36}, outer{255, 204, 60};
  const double t = smoothstep(30, upper ? 220 : 150, dist);
  Colour c = t < 0.5 ? mix(inner, middle, t * 2) : mix(middle, outer, (t - 0.5) * 2);
  if (lower) c = mix(c, Colour{210, 60, 150}, 0.25);
  // Veins radiating from the body.
  const double veins = std::abs(std::fmod(angle * 7 + 20 * kPi, 1.0) - 0.5);
  if (veins < 0.045 && dist > 18) c = scale(c, 0.45);
  // A dark border band with cream spots.
  const double band = upper ? 0.8 : 0.76;
  if (edge > band || tail) {
    c = {44, 22, 58};
    const double spotTheta = upper ? tu : tl;
    const double spots = upper ? 11 : 9;
    const double phase = std::fmod(spotTheta / (2 * kPi) * spots + 10, 1.0) - 0.5;
    const double across = (edge - (band + 1) / 2) / ((1 - band) / 2);
    if (phase * phase * 9 + across * across < 0.5) c = {250, 236, 200};
  }
  // An eye spot on each upper wing.
  const double ex = wx - 150, ey = wy + 62;
  const double er = std::hypot(ex, ey * 1.1);
  if (upper && er < 30) {
    if (er < 9) c = {30, 30, 70};
    else if (er < 15) c = {60, 180, 230};
    else if (er < 22) c = {250, 232, 120};
    else c = {52, 24, 60};
    if (std::hypot(ex + 3, ey + 3) < 3.5) c = {240, 250, 255};
  }
  // Soft shading: slightly darker towards the body and at the fold.
  const double shade = 0.82 + 0.18 * smoothstep(0, 60, dist) + 0.06 * std::sin(angle * 3);
  out = scale(c, shade);
  return true;
}

bool shadeButterfly(double x, double y, Colour& out) {
  const double bx = x - kBodyX, by = y - kBodyY;
  // Body: head, thorax and abdomen, furry dark brown with a highlight.
  const double head = std::hypot(bx, by + 78);
  const double thorax = std::hypot(bx / 12.5, (by + 40) / 34);
  const double abdomen = std::hypot(bx / 9.5, (by - 48) / 82);
  if (head < 13 || thorax < 1 || abdomen < 1) {
    double highlight = 0;
    const double nx = std::clamp(bx / 13, -1.0, 1.0);
    const double light = diffuseLight(nx, -0.2, std::sqrt(1 - nx * nx), highlight);
    Colour c{78, 56, 46};
    if (abdomen < 1 && by > -10) {
      const double ring = std::fmod(by + 200, 14);
      if (ring < 3) c = {118, 88, 60};
    }
    if (head < 13 && std::hypot(std::abs(bx) - 6, by + 81) < 4) c = {20, 16, 24};
    out = add(scale(c, light), scale(Colour{255, 240, 220}, 0.5 * highlight));
    return true;
  }
  // Antennae: gently curved lines with club ends.
  for (int side = -1; side <= 1; side += 2) {
    const double sx = side * bx;
    const double tipX = 56, tipY = -168;
    if (std::hypot(sx - tipX, by - tipY) < 7) {
      out = {70, 46, 40};
      return true;
    }
    // The curve x = 6 + 50 s^1.6, y = -86 - 82 s, s in 0..1; the test is on the horizontal distance to it.
    if (sx > 0 && sx < 62 && by < -84 && by > -172) {
      const double s = std::clamp((-86 - by) / 82, 0.0, 1.0);
      const double curveX = 6 + 50 * std::pow(s, 1.6);
      if (std::abs(sx - curveX) < 1.8) {
        out = {70, 46, 40};
        return true;
      }
    }
  }
  return shadeWing(std::abs(bx), by, out);
}

// Keeps a figure off its key colour: any figure pixel that has exactly the background colour is
// nudged by one step of blue.
void keepOffKey(Image& img, Rgb key) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      std::uint8_t* p = img.at(x, y);
      if (p[3] == 255 && p[0] == key.r && p[1] == key.g && p[2] == key.b) p[2] = key.b > 0 ? key.b - 1 : 1;
    }
}

// Lifts the darkest figure pixels so that none is pure black.
void keepOffBlack(Image& img) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      std::uint8_t* p = img.at(x, y);
      if (p[3] == 255) {
        p[0] = std::max<std::uint8_t>(p[0], 10);
        p[1] = std::max<std::uint8_t>(p[1], 6);
        p[2] = std::max<std::uint8_t>(p[2], 14);
      }
    }
}

// ---- The icon ------------------------------------------------------------------------------

// A rounded square of four mosaic tiles with a light eighth note over it (unit coordinates).
bool shadeIcon(double x, double y, Colour& out) {
  const double r = 0.2;
  const double qx = std::max(std::abs(x - 0.5) - (0.5 - r), 0.0), qy = std::max(std::abs(y - 0.5) - (0.5 - r), 0.0);
  if (std::hypot(qx, qy) > r - 0.02) return false;
  static const Colour tiles[4] = {{236, 64, 96}, {250, 170, 40}, {60, 150, 230}, {120, 70, 200}};
  const int tile = (x >= 0.5 ? 1 : 0) + (y >= 0.5 ? 2 : 0);
  Colour c = scale(tiles[tile], 1.0 - 0.25 * y);
  if (std::abs(x - 0.5) < 0.02 || std::abs(y - 0.5) < 0.02) c = {40, 30, 60};
  // The note: a tilted head, a stem and a flag.
  const double hx = x - 0.40, hy = y - 0.70;
  const double c1 = std::cos(-0.45), s1 = std::sin(-0.45);
  const double hu = (hx * c1 + hy * s1) / 0.135, hv = (-hx * s1 + hy * c1) / 0.095;
  const bool headIn = hu * hu + hv * hv < 1;
  const bool stem = x > 0.49 && x < 0.555 && y > 0.2 && y < 0.7;
  const double fx = x - 0.52, fy = y - 0.2;
  const bool flag = fx > 0 && fy > 0 && fy < 0.32 && fx < 0.2 * std::sin(fy / 0.32 * kPi) + 0.02 &&
                    fx > 0.2 * std::sin((fy - 0.1) / 0.32 * kPi) - 0.02 && fy < 0.3;
  if (headIn || stem || flag) c = {252, 250, 240};
  out = c;
  return true;
}

// The stored pictures are opaque everywhere: the program makes the background transparent by
// its colour, and an opaque picture reads the same under every alpha convention.
void makeOpaque(Image& img) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) img.at(x, y)[3] = 255;
}

}  // namespace

Image renderBalloon() {
  Image img = renderFigure(236, 353, kBalloonBackground, shadeBalloon, 4);
  keepOffKey(img, kBalloonBackground);
  makeOpaque(img);
  return img;
}

Image renderButterfly() {
  Image img = renderFigure(500, 390, Rgb{0, 0, 0}, shadeButterfly, 4);
  keepOffBlack(img);
  makeOpaque(img);
  return img;
}

std::vector<std::uint8_t> encodeBmp32(const Image& rgba) {
  const std::uint32_t rowBytes = static_cast<std::uint32_t>(rgba.width) * 4;
  const std::uint32_t imageBytes = rowBytes * static_cast<std::uint32_t>(rgba.height);
  ByteWriter w;
  w.bytes("BM");
  w.u32le(14 + 40 + imageBytes);
  w.u32le(0);
  w.u32le(14 + 40);
  w.u32le(40);
  w.u32le(static_cast<std::uint32_t>(rgba.width));
  w.u32le(static_cast<std::uint32_t>(rgba.height));   // positive: bottom-up rows
  w.u16le(1);
  w.u16le(32);
  w.u32le(0);                                          // BI_RGB
  w.u32le(imageBytes);
  w.u32le(2835);                                       // 72 dpi
  w.u32le(2835);
  w.u32le(0);
  w.u32le(0);
  for (int y = rgba.height - 1; y >= 0; --y)
    for (int x = 0; x < rgba.width; ++x) {
      const std::uint8_t* p = rgba.at(x, y);
      w.u8(p[2]), w.u8(p[1]), w.u8(p[0]), w.u8(p[3]);
    }
  return w.take();
}

Image renderIcon(int size) {
  Image img(size, size, 4);
  const int ss = 8;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Colour sum;
      int inside = 0;
      for (int j = 0; j < ss; ++j)
        for (int i = 0; i < ss; ++i) {
          Colour c;
          if (shadeIcon((x + (i + 0.5) / ss) / size, (y + (j + 0.5) / ss) / size, c)) sum = add(sum, c), ++inside;
        }
      std::uint8_t* p = img.at(x, y);
      if (inside == 0) continue;   // fully transparent
      const Colour c = scale(sum, 1.0 / inside);
      p[0] = clampByte(c.r), p[1] = clampByte(c.g), p[2] = clampByte(c.b);
      p[3] = clampByte(255.0 * inside / (ss * ss));
    }
  return img;
}

std::vector<std::uint8_t> makeIcon() {
  const int sizes[2] = {16, 48};
  std::vector<std::vector<std::uint8_t>> entries;
  for (int size : sizes) {
    const Image img = renderIcon(size);
    ByteWriter e;
    // BITMAPINFOHEADER with the doubled height of colour + mask.
    e.u32le(40);
    e.u32le(static_cast<std::uint32_t>(size));
    e.u32le(static_cast<std::uint32_t>(size * 2));
    e.u16le(1);
    e.u16le(32);
    e.u32le(0);
    e.u32le(0);
    e.u32le(0), e.u32le(0), e.u32le(0), e.u32le(0);
    for (int y = size - 1; y >= 0; --y)
      for (int x = 0; x < size; ++x) {
        const std::uint8_t* p = img.at(x, y);
        e.u8(p[2]), e.u8(p[1]), e.u8(p[0]), e.u8(p[3]);
      }
    // The AND mask: 1 bit per pixel, rows padded to 4 bytes; set where fully transparent.
    const int maskRow = ((size + 31) / 32) * 4;
    for (int y = size - 1; y >= 0; --y) {
      std::vector<std::uint8_t> row(static_cast<std::size_t>(maskRow), 0);
      for (int x = 0; x < size; ++x)
        if (img.at(x, y)[3] == 0) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      for (std::uint8_t b : row) e.u8(b);
    }
    entries.push_back(e.take());
  }
  ByteWriter w;
  w.u16le(0);
  w.u16le(1);   // icon
  w.u16le(static_cast<std::uint16_t>(entries.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    w.u8(static_cast<std::uint8_t>(sizes[i]));
    w.u8(static_cast<std::uint8_t>(sizes[i]));
    w.u8(0), w.u8(0);
    w.u16le(1);
    w.u16le(32);
    w.u32le(static_cast<std::uint32_t>(entries[i].size()));
    w.u32le(offset);
    offset += static_cast<std::uint32_t>(entries[i].size());
  }
  for (const auto& e : entries) w.append(e);
  return w.take();
}

}  // namespace mediagen
