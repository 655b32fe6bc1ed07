#pragma once
#include <array>

namespace effects {

// The one-dimensional Gaussian kernel of the blur. Weights are 32-bit reals, as the blur's
// arithmetic is defined on them; the convolution multiplies them by 8-bit channel values.
struct BlurKernel {
  static constexpr int kMaxDistance = 100;

  // The weights g(-R) .. g(R) take part in the convolution; 1 <= Radius <= 99.
  int Radius = 1;
  // g(i) at Weights[i + kMaxDistance], for i = -100 .. 100.
  std::array<float, 2 * kMaxDistance + 1> Weights{};

  float weight(int distance) const { return Weights[distance + kMaxDistance]; }
};

// True when a kernel can be made for sigma: not 0 and not NaN. The blur passes the picture on
// unblurred otherwise (the kernel formula divides by sigma).
bool BlurSigmaUsable(double sigma);

// The kernel for sigma (negative sigma gives the kernel of its absolute value):
//  1. g(i) = exp(-(i / sigma)^2 / 2) in extended precision, stored as a 32-bit real;
//  2. every g(i) divided by the 64-bit sum of all 201 values;
//  3. the radius: from R = 100 down, adding 2 g(R) to a tail sum while it stays below 1/510
//     and R is above 1 (sigma 5 gives 14, sigma 10 gives 30, 60 and above give 99);
//  4. g(-R) .. g(R) divided by their own 64-bit sum.
// Requires BlurSigmaUsable(sigma).
BlurKernel MakeBlurKernel(double sigma);

}  // namespace effects
