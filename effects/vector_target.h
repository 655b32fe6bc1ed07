#pragma once
// Marks a function compiled for a wider instruction set than the build's baseline. Such a
// function runs only where RunnableLevel picked its level, so the rest of the program stays
// on the baseline. Elsewhere than x86 the marks are empty and every level runs the portable code.
#if defined(__x86_64__) || defined(__i386__)
#define MIREL_AVX2_TARGET __attribute__((target("avx2")))
#define MIREL_AVX512_TARGET __attribute__((target("avx512f,avx512vl,avx512dq,avx512bw")))
#else
#define MIREL_AVX2_TARGET
#define MIREL_AVX512_TARGET
#endif
