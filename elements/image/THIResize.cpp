#include "elements/image/THIResize.h"

#include <algorithm>
#include <memory>

void THIResize::setSmooth(std::uint8_t smooth) {
  Mode = smooth ? platform::StretchMode::Halftone : platform::StretchMode::ColorOnColor;
}

bool THIResize::sameAsKept(const platform::Bitmap& source, std::uint64_t version, int width, int height) const {
  return kept_.source == &source && kept_.version == version && kept_.width == width && kept_.height == height &&
         kept_.mode == Mode;
}

void THIResize::doResize(TData& value, std::uint16_t) {
  const platform::Bitmap* source = ReadBitmap(value, Bitmap, nullptr);
  if (!source || source->empty()) return;
  const std::int32_t height = ReadInteger(value, Height, FHeight);
  const std::int32_t width = ReadInteger(value, Width, FWidth);
  const std::uint64_t version = source->contentVersion();
  const bool again = sameAsKept(*source, version, width, height);
  platform::Bitmap* current = FResult.get();
  if (again && current && current != source && current->contentVersion() == written_ &&
      current->width() == std::max(width, 0) && current->height() == std::max(height, 0) && !current->empty()) {
    FireBitmap(onResult, current);
    return;
  }
  // The sizes are read before the last result goes, so a read that reaches Result meanwhile
  // still finds a valid picture. The stretch (or the copy of the kept one) writes every pixel.
  std::unique_ptr<platform::Bitmap> retired = FResult.renew(width, height, source, ResultPicture::Fill::None);
  platform::Bitmap& result = *FResult.get();
  if (result.empty()) {
    // Nothing to stretch into; nothing worth keeping either.
  } else if (again && kept_.held && kept_.stretched.sizeInBytes() == result.sizeInBytes()) {
    // A copy that says what it copied: a reader that converted the last one knows the bytes.
    result.copyFrom(kept_.stretched);
  } else {
    platform::stretchCopy(result, *source, Mode);
    if (again) {
      kept_.stretched = result;
      kept_.held = true;
    } else {
      kept_ = Kept{source, version, width, height, Mode, false, std::move(kept_.stretched)};
    }
  }
  written_ = result.contentVersion();
  retired.reset();
  FireBitmap(onResult, &result);
}

void THIResize::Result(TData& dest, std::uint16_t) { FResult.read(dest); }
