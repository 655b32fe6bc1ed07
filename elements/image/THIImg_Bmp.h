#pragma once
#include <cstdint>

#include "elements/image/THIDraw2P.h"

// Draws a picture 1:1 on the target at (X, Y), optionally leaving out one transparent colour or
// drawing a smoothed copy, then passes the event value it came with on through onDraw.
class THIImg_Bmp : public THIDraw2P {
 public:
  std::uint8_t Transparent = 0;
  platform::Color TransparentColor = 0;  // 0x00BBGGRR
  std::uint8_t Smooth = 0;

  // Draws Picture on Target at X, Y. Whatever happens (no target, no picture), onDraw follows
  // right after the call returns, chained, with the event value as it came in.
  void doDraw(TData& value, std::uint16_t index);

  // The smoothing of a drawn copy: converts to the 24-bit layout, then, top to bottom and left
  // to right, sets every inner pixel's channels to the mean (sum >> 2) of its four neighbours.
  // In place: the upper and left neighbours are already smoothed. Pictures narrower or lower
  // than 3 pixels keep their pixels (and are still converted).
  static void smoothPicture(platform::Bitmap& picture);

 private:
  void drawOn(platform::Bitmap& surface, const platform::Bitmap& picture);
};
