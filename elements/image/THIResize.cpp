#include "elements/image/THIResize.h"

#include <memory>

void THIResize::setSmooth(std::uint8_t smooth) {
  Mode = smooth ? platform::StretchMode::Halftone : platform::StretchMode::ColorOnColor;
}

void THIResize::doResize(TData& value, std::uint16_t) {
  const platform::Bitmap* source = ReadBitmap(value, Bitmap, nullptr);
  if (!source || source->empty()) return;
  const std::int32_t height = ReadInteger(value, Height, FHeight);
  const std::int32_t width = ReadInteger(value, Width, FWidth);
  // The sizes are read before the last result goes, so a read that reaches Result meanwhile
  // still finds a valid picture.
  std::unique_ptr<platform::Bitmap> retired = FResult.renew(width, height, source);
  platform::Bitmap& result = *FResult.get();
  platform::stretchCopy(result, *source, Mode);
  retired.reset();
  FireBitmap(onResult, &result);
}

void THIResize::Result(TData& dest, std::uint16_t) { FResult.read(dest); }
