#pragma once
#include <cstdint>

#include "platform/gfx/bitmap.h"
#include "runtime/runtime.h"

// What doBlur calls to blur: dest becomes source blurred with sigma (source left untouched).
using TBlurRoutine = void (*)(const platform::Bitmap& source, platform::Bitmap& dest, double sigma);

// Makes a Gaussian-blurred copy of the picture it gets and passes the copy on.
class THIPBlur : public TElement {
 public:
  // The blur routine starts as the parallel Gaussian blur; a scheme may set another.
  THIPBlur();

  // Picture is the picture to blur: with none (or an empty one) nothing happens. Otherwise reads
  // Strength (fallback the property), replaces the result by the blurred copy (sigma = Strength;
  // 0 passes the copy on unblurred, a negative value blurs like its absolute value) and passes
  // it on through onResult.
  void doBlur(TData& value, std::uint16_t index);

  TBlurRoutine BlurRoutine = nullptr;
  std::int32_t FStrength = 0;  // the Strength property (fallback)
  TEventLink Picture;
  TEventLink Strength;
  TEventLink onResult;

  // The last blurred picture; it belongs to the element and is replaced at the next blur.
  platform::Bitmap Result;
};
