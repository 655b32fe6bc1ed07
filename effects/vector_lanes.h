#pragma once
// Whole-vector tests on the GCC vector types of the per-level loops.
#include <cstdint>
#include <cstring>

namespace effects {

// Whether any bit of a vector (of a multiple of 8 bytes) is set.
template <class V>
__attribute__((always_inline)) inline bool AnyBitSet(const V& v) {
  static_assert(sizeof(V) % 8 == 0);
  std::uint64_t words[sizeof(V) / 8];
  std::memcpy(words, &v, sizeof v);
  std::uint64_t any = 0;
  for (std::uint64_t w : words) any |= w;
  return any != 0;
}

}  // namespace effects
