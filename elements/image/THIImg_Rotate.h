#pragma once
#include <cstdint>

#include "elements/image/TurnCache.h"
#include "platform/gfx/bitmap.h"
#include "runtime/runtime.h"

// Turns a picture about its centre by Angle degrees (clockwise on the screen) into a new 24-bit
// picture just large enough to hold it, the uncovered corners in BackColor (see effects/rotate.h
// for the exact arithmetic), and passes it on.
class THIImg_Rotate : public TElement {
 public:
  // Result starts as a 1 x 1 picture.
  THIImg_Rotate();

  // Bitmap is the picture: with none (or an empty one) nothing happens. Otherwise the picture is
  // converted to the 24-bit layout in place (its owner sees the converted picture), Angle (real)
  // and BackColor (a colour; a system colour is resolved, the invalid colour -1 gives black) are
  // read in that order, Result becomes the turned picture and is passed on through onResult.
  void doRotate(TData& value, std::uint16_t index);
  // Var point: the current Result picture.
  void Result(TData& dest, std::uint16_t index);

  double FAngle = 0.0;            // the Angle property (fallback)
  std::uint32_t FBackColor = 0;   // the BackColor property (fallback): 0x00BBGGRR or a system colour
  TEventLink Bitmap;
  TEventLink Angle;
  TEventLink BackColor;
  TEventLink onResult;

  platform::Bitmap* Source = nullptr;  // the picture read at the last doRotate (not owned)
  platform::Bitmap FResult;            // the turned picture; it belongs to the element

 private:
  TurnCache turns_;  // earlier turns of the same source, swapped into FResult instead of made again
};
