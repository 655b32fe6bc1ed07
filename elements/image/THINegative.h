#pragma once
#include <cstdint>

#include "platform/gfx/bitmap.h"
#include "runtime/runtime.h"

// Makes a colour-inverted copy of the picture it gets, in the device layout, and passes it on.
class THINegative : public TElement {
 public:
  // Picture is the picture: with none (or an empty one) nothing happens. Otherwise the result
  // becomes the inverted copy (each channel 255 - v) and is passed on through onResult.
  void doNegative(TData& value, std::uint16_t index);

  TEventLink Picture;
  TEventLink onResult;

  // The last inverted picture; it belongs to the element and is replaced at the next call.
  platform::Bitmap Result;
};
