#pragma once
#include <memory>

#include "platform/bitmap.h"
#include "runtime/data.h"

// The one picture an element makes and fires. It belongs to the element: it stays valid until the
// element makes its next one or is destroyed; receivers use it during the event or copy it.
class ResultPicture {
 public:
  // Replaces the picture by a new black one of width x height (empty when a side is 0 or less, or
  // too large to hold). The old pixels are freed before the new ones are made, so only one set
  // exists; the new picture is always a new object, so a stale pointer to the old one never
  // names the new picture. When the old picture is `inUse` (an operation reading its own result)
  // it is handed back whole instead, for the caller to drop once it has read it.
  [[nodiscard]] std::unique_ptr<platform::Bitmap> renew(int width, int height, const platform::Bitmap* inUse);

  // The picture, or nullptr before the first one.
  platform::Bitmap* get() const { return picture_.get(); }
  // The picture as a value without copying it; the empty value when there is none or it is empty.
  void read(TData& dest) const;

 private:
  std::unique_ptr<platform::Bitmap> picture_;
};
