#pragma once
#include <cstdint>

#include "elements/image/AlphaCache.h"
#include "platform/gfx/bitmap.h"
#include "runtime/runtime.h"

// Turns a picture into a premultiplied 32-bit alpha picture: every pixel of the key colour
// transparent, every other pixel opaque, and with Blur set a soft black shadow of the opaque part,
// shifted by (ShiftX, ShiftY), blurred and scaled by Opacity, laid into the transparent part
// (see effects/alpha_shadow.h for the exact bytes).
class THIAlphaShadow : public TElement {
 public:
  // Reads Bitmap, ShiftX, ShiftY, KeyColor (a system colour is resolved), Blur and the low byte of
  // Opacity, in this order. With no picture (or an empty one) nothing happens and Result stays;
  // otherwise Result becomes the alpha picture and is passed on through onResult.
  void doShadow(TData& value, std::uint16_t index);
  // Var point: the alpha picture, or the empty value when there is none or it is empty.
  void Result(TData& dest, std::uint16_t index);

  std::int32_t FShiftX = 0;      // properties: the fallbacks of the data points of the same names
  std::int32_t FShiftY = 0;
  std::uint32_t FKeyColor = 0;   // 0x00BBGGRR or a system colour
  double FBlur = 0.0;            // 0: no shadow
  std::int32_t FOpacity = 0;     // only the low byte counts
  TEventLink Bitmap;
  TEventLink ShiftX;
  TEventLink ShiftY;
  TEventLink KeyColor;
  TEventLink Blur;
  TEventLink Opacity;
  TEventLink onResult;

  platform::Bitmap FResult;  // the alpha picture; it belongs to the element

 private:
  AlphaCache alphas_;
};
