/*
 * Turns the position read from the event and a given size into Bounds, the far edges wrapping at
 * 32 bits.
 */
#include "elements/image/THIDraw2P.h"

#include "runtime/wrap32.h"

void THIDraw2P::readPosition(TData& event, std::int32_t width, std::int32_t height) {
  const std::int32_t x = ReadInteger(event, X, FX);
  const std::int32_t y = ReadInteger(event, Y, FY);
  setArea(x, y, WrapAdd(x, width), WrapAdd(y, height));
}
