#include "effects/effect_loops.h"

namespace effects::loops {

const Loops& LoopsFor(SimdLevel level) {
  switch (RunnableLevel(level)) {
    case SimdLevel::Avx512: return Avx512Loops();
    case SimdLevel::Avx2: return Avx2Loops();
    case SimdLevel::Portable: break;
  }
  return PortableLoops();
}

}  // namespace effects::loops
