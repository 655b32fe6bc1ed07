#pragma once
#include <cstdint>

#include "elements/image/THIImg.h"

// The drawing base with a position: data points X and Y (left and top of the rectangle), with
// the properties FX and FY as their fallbacks, and Picture for the kinds that draw a picture.
class THIDraw2P : public THIImg {
 public:
  std::int32_t FX = 0;  // the X property
  std::int32_t FY = 0;  // the Y property
  TEventLink X;
  TEventLink Y;
  TEventLink Picture;  // the picture to draw (read as a picture, no fallback)

 protected:
  // Reads X, then Y, and sets the rectangle of the current operation to width x height there.
  void readPosition(TData& event, std::int32_t width, std::int32_t height);
};
