/*
 * Lends out the element's one picture by pointer and refills it in place, so holders of an earlier
 * reference see the new content.
 */
#include "elements/image/THIBitmap.h"

#include <utility>

#include "platform/gfx/bitmap_resource.h"

void THIBitmap::Bitmap(TData& dest, std::uint16_t) { dest = BitmapData(&FBitmap); }

void THIBitmap::takeOver(std::unique_ptr<platform::Bitmap> loaded) {
  if (loaded) FBitmap = std::move(*loaded);
}

bool THIBitmap::loadFromResource(std::string_view name) {
  std::unique_ptr<platform::Bitmap> loaded = platform::loadBitmapResource(name);
  // Tested before the move, which leaves loaded null.
  const bool found = loaded != nullptr;
  takeOver(std::move(loaded));
  return found;
}
