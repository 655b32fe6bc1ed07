#include "elements/image/THIGlow.h"

#include "elements/image/glow.h"
#include "platform/window.h"

void THIGlow::doGlow(TData& value, std::uint16_t) {
  const platform::Bitmap* picture = ReadBitmap(value, Picture, nullptr);
  if (!picture || picture->empty()) return;
  GlowPicture(*picture, Result, Divisor, platform::resolveColor(KeyColor));
  ChainValue(value, onResult, BitmapData(&Result));
}
