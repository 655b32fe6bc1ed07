/*
 * Asks the processor which vector instruction sets it offers and turns a wished level into one
 * that can run. RunnableLevel tests levels through SimdLevelSupported from wide to narrow, and
 * BestSimdLevel is that same search started at the top.
 */
#include "effects/simd_level.h"

namespace effects {

bool SimdLevelSupported(SimdLevel level) {
  switch (level) {
    case SimdLevel::Portable: return true;
#if defined(__x86_64__) || defined(__i386__)
    case SimdLevel::Avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case SimdLevel::Avx512:
      // Avx2 is required as well, so a processor that passes here also passes the level below, FMA
      // included.
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
             __builtin_cpu_supports("avx512vnni") &&
             SimdLevelSupported(SimdLevel::Avx2);
#else
    case SimdLevel::Avx2:
    case SimdLevel::Avx512: return false;
#endif
  }
  return false;
}

SimdLevel BestSimdLevel() {
  // Worked out on the first call and kept for later ones.
  static const SimdLevel best = RunnableLevel(SimdLevel::Avx512);
  return best;
}

SimdLevel RunnableLevel(SimdLevel wanted) {
  if (wanted == SimdLevel::Avx512 && SimdLevelSupported(SimdLevel::Avx512)) return SimdLevel::Avx512;
  // An Avx512 request that failed above lands here, so it can still get Avx2 before falling to
  // Portable.
  if (wanted != SimdLevel::Portable && SimdLevelSupported(SimdLevel::Avx2)) return SimdLevel::Avx2;
  return SimdLevel::Portable;
}

const char* SimdLevelName(SimdLevel level) {
  switch (level) {
    case SimdLevel::Portable: return "portable";
    case SimdLevel::Avx2: return "avx2";
    case SimdLevel::Avx512: return "avx512";
  }
  return "?";
}

}  // namespace effects
