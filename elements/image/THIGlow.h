#pragma once
#include <cstdint>

#include "platform/gfx/bitmap.h"
#include "runtime/runtime.h"

// Brightens every pixel of the picture it gets by the mean darkness of its 5 x 5 neighbourhood
// divided by Divisor, and passes the glowing copy on.
class THIGlow : public TElement {
 public:
  // Picture is the picture: with none (or an empty one) nothing happens and the result keeps its
  // last content. Otherwise the result becomes the glowing copy (see effects::GlowPicture; KeyColor
  // resolved to a plain colour) and is passed on through onResult.
  void doGlow(TData& value, std::uint16_t index);

  std::int32_t Divisor = 0;
  std::uint32_t KeyColor = 0;  // 0x00BBGGRR, or a system colour
  TEventLink Picture;
  TEventLink onResult;

  // The glowing picture; it belongs to the element and gets new content at every glow.
  platform::Bitmap Result;
};
