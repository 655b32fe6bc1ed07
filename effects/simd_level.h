#pragma once
// The instruction-set levels the effects are built for, and which of them this processor runs.
// Every level gives the same bytes; only the speed differs.
#include <cstdint>

namespace effects {

enum class SimdLevel : std::uint8_t {
  Portable,  // 16-byte vectors (SSE2 on x86-64)
  Avx2,      // 32-byte vectors, AVX2 and FMA
  Avx512,    // 64-byte vectors, AVX-512 F/BW/VL/DQ/VNNI
};

// Every level, narrowest first.
inline constexpr SimdLevel kSimdLevels[] = {SimdLevel::Portable, SimdLevel::Avx2, SimdLevel::Avx512};

// The best level this processor runs, and whether it runs a given one.
SimdLevel BestSimdLevel();
bool SimdLevelSupported(SimdLevel level);
const char* SimdLevelName(SimdLevel level);
// The level that runs when `wanted` is asked for: itself when this processor runs it, otherwise
// the best supported level below it.
SimdLevel RunnableLevel(SimdLevel wanted);

// Of three builds of one routine, the one for the level that runs when `wanted` is asked for.
template <class Routine>
Routine ForLevel(SimdLevel wanted, Routine portable, Routine avx2, Routine avx512) {
  switch (RunnableLevel(wanted)) {
    case SimdLevel::Avx512: return avx512;
    case SimdLevel::Avx2: return avx2;
    case SimdLevel::Portable: break;
  }
  return portable;
}

}  // namespace effects
