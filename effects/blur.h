#pragma once
#include "effects/blur_kernel.h"
#include "effects/simd_level.h"
#include "platform/gfx/bitmap.h"

namespace effects {

// How a blur call runs; the defaults are the program's.
struct BlurOptions {
  // Worker bands; 0 takes BlurThreadCount. Any count gives the same bytes.
  int Threads = 0;
  SimdLevel Level = BestSimdLevel();
  // Whole-number sums where the kernel allows them (same bytes; false keeps 64-bit reals).
  bool WholeNumbers = true;
};

// Bands of one blur call: one per 128 x 128 pixels of the picture (at least one, at most one per
// processor). The bands run on the caller and the platform's band workers.
int BlurThreadCount(int width, int height);

// The parallel Gaussian blur. dest becomes a copy of source in the 24-bit layout (B, G, R), then
// every row is convolved with the kernel for sigma, and after all rows every column. At each
// pixel the edge pixels repeat beyond the ends, each channel sums weight x value in 64-bit reals
// from distance -R to R, and the sum becomes 0 below 0, 255 at 255 or more, otherwise its whole
// part. A sigma of 0 (or NaN) leaves the copy unblurred. source is never changed (it may be
// dest itself); dest's pixel store is reused when it already has the size and layout.
void ParallelGaussianBlur(const platform::Bitmap& source, platform::Bitmap& dest, double sigma);
void ParallelGaussianBlur(const platform::Bitmap& source, platform::Bitmap& dest, double sigma,
                          const BlurOptions& options);

// The two passes over a 24-bit picture in place, with a given kernel (any other layout, or an
// empty picture, is left alone).
void BlurBgr24(platform::Bitmap& picture, const BlurKernel& kernel, const BlurOptions& options = {});

}  // namespace effects
