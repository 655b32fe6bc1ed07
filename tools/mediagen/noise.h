/*
 * Blends hashed lattice values into smooth noise, then stacks octaves of it, so equal coordinates
 * and seed give equal results.
 */
#pragma once
#include <cmath>
#include <cstdint>

#include "random.h"

namespace mediagen {

// Smooth value noise on an integer lattice, in [0, 1).
inline double valueNoise(double x, double y, std::uint64_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy);
  double tx = x - fx, ty = y - fy;
  // The quintic fade has zero slope and curvature at 0 and 1, which hides the seams between cells.
  tx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
  ty = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
  const double a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
  const double c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
  const double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

// Fractal sum of value noise octaves, normalised to about [0, 1).
inline double fractalNoise(double x, double y, int octaves, double gain, std::uint64_t seed) {
  // Octaves must be at least 1, or norm stays 0. With gain 0.5, three octaves give norm 1.75.
  double sum = 0, amplitude = 1, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * valueNoise(x, y, seed + static_cast<std::uint64_t>(i) * 7919);
    norm += amplitude;
    amplitude *= gain;
    x *= 2.03;
    y *= 2.03;
  }
  return sum / norm;
}

}  // namespace mediagen
