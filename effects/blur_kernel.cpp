/*
 * Fills a table with Gaussian weights, scales them, finds the radius worth keeping and rescales
 * the part inside it.
 */
#include "effects/blur_kernel.h"

#include <cmath>

namespace effects {

bool BlurSigmaUsable(double sigma) { return sigma != 0.0 && !std::isnan(sigma); }

BlurKernel MakeBlurKernel(double sigma) {
  constexpr int kMax = BlurKernel::kMaxDistance;
  BlurKernel k;
  auto g = [&k](int i) -> float& { return k.Weights[i + kMax]; };

  // Extended precision for the exponent and the divisions, rounded to 32 bits on every store.
  const long double s = sigma;
  double sum = 0.0;
  for (int i = -kMax; i <= kMax; ++i) {
    const long double x = static_cast<long double>(i) / s;
    g(i) = static_cast<float>(std::exp(-(x * x) / 2.0L));
    // Adds the weight as rounded to 32 bits, not the extended value.
    sum += g(i);
  }
  for (int i = -kMax; i <= kMax; ++i) g(i) = static_cast<float>(static_cast<long double>(g(i)) / sum);

  int radius = kMax;
  double tail = 0.0;
  // The weight that lifts the tail to 1/510 is dropped too: for sigma 1, 2 g(3) is about 0.0089,
  // leaving radius 2.
  while (tail < 1.0 / 510.0 && radius > 1) {
    tail += 2.0 * g(radius);
    --radius;
  }
  k.Radius = radius;

  double inner = 0.0;
  for (int i = -radius; i <= radius; ++i) inner += g(i);
  // Makes up for the dropped tails: the kept weights again sum to about 1.
  for (int i = -radius; i <= radius; ++i) g(i) = static_cast<float>(static_cast<long double>(g(i)) / inner);
  return k;
}

}  // namespace effects
