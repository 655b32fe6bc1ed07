// The effect loops on 16-byte vectors: the baseline every x86-64 processor runs (SSE2), and plain
// generic vectors elsewhere.
#include <cstddef>
#include <cstdint>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "effects/effect_loops.h"

#define MIREL_VECTOR_BYTES 16
#define MIREL_LOOPS_NAME PortableLoops
#include "effects/effect_loops_impl.h"
