/*
 * A single event handler: the divisor and resolved key colour go into the effect, whose output
 * bitmap is reused between calls.
 */
#include "elements/image/THIGlow.h"

#include "effects/glow.h"
#include "platform/gui/window.h"

void THIGlow::doGlow(TData& value, std::uint16_t) {
  const platform::Bitmap* picture = ReadBitmap(value, Picture, nullptr);
  if (!picture || picture->empty()) return;
  effects::GlowPicture(*picture, Result, Divisor, platform::resolveColor(KeyColor));
  ChainValue(value, onResult, BitmapData(&Result));
}
