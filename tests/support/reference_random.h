#pragma once
// The random generator's documented sequence written out independently of the element's code:
// 64-bit product, low 32 bits kept.
#include <cmath>
#include <cstdint>

namespace probes {

struct ReferenceSequence {
  std::uint64_t seed;
  double nextFraction() {
    seed = (seed * 134775813ull + 1ull) % 4294967296ull;
    return static_cast<double>(seed) / 4294967296.0;
  }
  std::int32_t nextNumber(double low, double high) {
    const double number = (high - low + 1.0) * nextFraction() + low - 0.5;
    return static_cast<std::int32_t>(std::nearbyint(number));  // ties to even
  }
};

}  // namespace probes
