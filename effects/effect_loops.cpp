/*
 * Hands ForLevel three table getters and calls the one it returns.
 */
#include "effects/effect_loops.h"

namespace effects::loops {

const Loops& LoopsFor(SimdLevel level) {
  return ForLevel(level, PortableLoops, Avx2Loops, Avx512Loops)();
}

}  // namespace effects::loops
