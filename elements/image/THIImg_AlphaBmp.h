#pragma once
#include <cstdint>

#include "elements/image/THIDraw2P.h"

// Draws a 32-bit picture with premultiplied alpha on the target at (X, Y): source-over with the
// picture's own alpha (PerPixelAlpha 1) and a constant alpha over the whole picture, then passes
// the event value it came with on through onDraw.
class THIImg_AlphaBmp : public THIDraw2P {
 public:
  // Takes the target; when that fails (no picture for DrawSource 0) nothing is drawn and nothing
  // fired. Otherwise reads Picture; with one that is not already a 32-bit alpha picture (or is
  // the target itself), makes the working copy (32-bit, alpha kept); reads X, then Y, and blends it: 1:1 at (X, Y) on a picture or window target, through the
  // stretching path on a device context (to the same size: surfaces here are never scaled). Then
  // onDraw follows, chained, with the event value as it came in (also when there was no picture).
  void doDraw(TData& value, std::uint16_t index);

  std::uint8_t ConstantAlpha = 0;  // 0 to 255, multiplies the whole picture's opacity
  std::uint8_t PerPixelAlpha = 0;  // 1: the picture's own alpha takes part

  platform::Bitmap Working;  // the 32-bit working copy of the last picture that needed one
};
