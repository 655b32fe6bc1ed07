/*
 * Writes the inverted copy into Result, leaving the incoming picture const, and chains a reference
 * to it.
 */
#include "elements/image/THINegative.h"

#include "effects/negative.h"

void THINegative::doNegative(TData& value, std::uint16_t) {
  const platform::Bitmap* picture = ReadBitmap(value, Picture, nullptr);
  if (!picture || picture->empty()) return;
  effects::NegativePicture(*picture, Result);
  ChainValue(value, onResult, BitmapData(&Result));
}
