#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/gfx/bitmap.h"
#include "runtime/runtime.h"

// Holds one picture for the life of the element (empty at creation) and lends it out by reference.
class THIBitmap : public TElement {
 public:
  // Var point: the held picture itself, also while it is empty.
  void Bitmap(TData& dest, std::uint16_t index);

  // Build step: the picture takes over a loaded bitmap; nullptr leaves the picture as it was.
  void takeOver(std::unique_ptr<platform::Bitmap> loaded);
  // Build step: takes over the named bitmap resource of the program ("BITMAP0", "BITMAP1");
  // a name the program does not carry leaves the picture as it was. True when one was loaded.
  bool loadFromResource(std::string_view name);

  platform::Bitmap FBitmap;  // the held picture; its address never changes
};
