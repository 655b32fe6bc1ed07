// The effect loops on 64-byte vectors, for processors with AVX-512 (F, BW, VL, DQ, VNNI).
#include <cstddef>
#include <cstdint>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "effects/effect_loops.h"

#if defined(__x86_64__) || defined(__i386__)
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl,avx512dq,avx512vnni,avx2,fma")
#define MIREL_VECTOR_BYTES 64
#define MIREL_LOOPS_NAME Avx512Loops
#include "effects/effect_loops_impl.h"
#pragma GCC pop_options
#else
namespace effects::loops {
const Loops& Avx512Loops() { return PortableLoops(); }
}  // namespace effects::loops
#endif
