#include "elements/image/effect_loops.h"

namespace effect_loops {

bool SimdLevelSupported(SimdLevel level) {
  switch (level) {
    case SimdLevel::Portable: return true;
#if defined(__x86_64__) || defined(__i386__)
    case SimdLevel::Avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case SimdLevel::Avx512:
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
  static const SimdLevel best = SimdLevelSupported(SimdLevel::Avx512) ? SimdLevel::Avx512
                                : SimdLevelSupported(SimdLevel::Avx2) ? SimdLevel::Avx2
                                                                      : SimdLevel::Portable;
  return best;
}

const char* SimdLevelName(SimdLevel level) {
  switch (level) {
    case SimdLevel::Portable: return "portable";
    case SimdLevel::Avx2: return "avx2";
    case SimdLevel::Avx512: return "avx512";
  }
  return "?";
}

const Loops& LoopsFor(SimdLevel level) {
  if (level == SimdLevel::Avx512 && SimdLevelSupported(SimdLevel::Avx512)) return Avx512Loops();
  if (level != SimdLevel::Portable && SimdLevelSupported(SimdLevel::Avx2)) return Avx2Loops();
  return PortableLoops();
}

}  // namespace effect_loops
