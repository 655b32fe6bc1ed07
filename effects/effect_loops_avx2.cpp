// The effect loops on 32-byte vectors, for processors with AVX2 and FMA.
#include <cstddef>
#include <cstdint>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "effects/effect_loops.h"

#if defined(__x86_64__) || defined(__i386__)
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#define MIREL_VECTOR_BYTES 32
#define MIREL_LOOPS_NAME Avx2Loops
#include "effects/effect_loops_impl.h"
#pragma GCC pop_options
#else
namespace effects::loops {
const Loops& Avx2Loops() { return PortableLoops(); }
}  // namespace effects::loops
#endif
