/*
 * Turns a picture clockwise in 24-bit form by sending each source pixel to its target cell. The
 * angle is first brought into one turn, and its nearest whole degree picks the path: 0 and the
 * quarter turns move pixels exactly, the others use sine and cosine. That path sizes a box by
 * quadrant, fills it with the background, then writes in source order, so later pixels win where
 * cells collide.
 */
#pragma once
// The picture rotation, written step by step from its definition: slow and obvious. The fast
// rotation must match it byte for byte.
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/gfx/bitmap.h"

namespace reference {

using platform::Bitmap;
using platform::Color;
using platform::PixelFormat;

inline int Nearest(double v) { return static_cast<int>(std::nearbyint(v)); }  // halves to even

// Needs an angle small enough for a step of 360 to change it. A tiny negative such as -1e-20
// becomes exactly 360, so 360 itself can be returned.
inline double NormaliseAngle(double a) {
  while (a >= 360) a = a - 360;
  while (a < 0) a = a + 360;
  return a;
}

// One quarter turn clockwise: source pixel (x, y) goes to (H - 1 - y, x).
inline Bitmap QuarterTurn(const Bitmap& s) {
  const int w = s.width(), h = s.height();
  Bitmap out(h, w, PixelFormat::Bgr24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.setPixel(h - 1 - y, x, s.pixel(x, y));
  return out;
}

inline Bitmap Rotate(const Bitmap& picture, double angle, Color back) {
  const Bitmap source = picture.converted(PixelFormat::Bgr24);
  const int W = source.width(), H = source.height();
  const double a = NormaliseAngle(angle);
  const int r = Nearest(a);
  if (r == 0) return source;
  if (r == 90) return QuarterTurn(source);
  if (r == 180) return QuarterTurn(QuarterTurn(source));
  if (r == 270) return QuarterTurn(QuarterTurn(QuarterTurn(source)));

  const double theta = a * std::numbers::pi / 180;
  const double c = std::cos(theta), s = std::sin(theta);
  int dx, dy, NW, NH;
  // dx and dy are the rounded least coordinates of the turned corners; subtracting them moves the
  // picture to start at 0.
  if (a <= 90) {
    dx = Nearest(-H * s);
    NW = std::abs(dx) + Nearest(W * c);
    dy = 0;
    NH = Nearest(W * s + H * c);
  } else if (a <= 180) {
    dx = Nearest(W * c - H * s);
    NW = std::abs(dx);
    dy = Nearest(H * c);
    NH = std::abs(dy) + Nearest(W * s);
  } else if (a <= 270) {
    dx = Nearest(W * c);
    NW = std::abs(dx) + Nearest(-H * s);
    dy = Nearest(W * s + H * c);
    NH = std::abs(dy);
  } else {
    dx = 0;
    NW = Nearest(W * c - H * s);
    dy = Nearest(W * s);
    NH = std::abs(dy) + Nearest(H * c);
  }
  Bitmap result(NW, NH + 2, PixelFormat::Bgr24);
  for (int y = 0; y < NH + 2; ++y)
    for (int x = 0; x < NW; ++x) result.setPixel(x, y, back);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // The offset goes in before rounding because halves go to even: 0.5 + 21 gives 22, but
      // rounding 0.5 first would give 21.
      const int col = Nearest(x * c - y * s - dx);
      const int row = Nearest(x * s + y * c - dy);
      const Color p = source.pixel(x, y);
      if (col >= 0 && col < NW && row >= 0 && row < NH + 2) result.setPixel(col, row, p);
      // Checked separately, so a pixel landing on row -1 still paints row 0.
      if (col >= 0 && col < NW && row + 1 >= 0 && row + 1 < NH + 2) result.setPixel(col, row + 1, p);
    }
  return result;
}

}  // namespace reference
