#pragma once
#include <memory>

#include "platform/gfx/bitmap.h"
#include "runtime/data.h"

// The one picture an element makes and fires. It belongs to the element: it stays valid until the
// element makes its next one or is destroyed; receivers use it during the event or copy it.
class ResultPicture {
 public:
  // What the remade picture holds before the element draws it.
  enum class Fill {
    Black,  // every pixel black
    None,   // left as it happens to be: the element writes every pixel next
  };

  // Remakes the picture as a Device picture of width x height (empty when a side is 0 or less,
  // or too large to hold). The picture and its pixel store are reused, so an element that makes
  // pictures of one size allocates nothing once warm. When the old picture is `inUse` (an
  // operation reading its own result) it is handed back whole instead, for the caller to drop
  // once it has read it, and a new one is made.
  [[nodiscard]] std::unique_ptr<platform::Bitmap> renew(int width, int height, const platform::Bitmap* inUse,
                                                        Fill fill = Fill::Black);

  // The picture, or nullptr before the first one.
  platform::Bitmap* get() const { return picture_.get(); }
  // The picture as a value without copying it; the empty value when there is none or it is empty.
  void read(TData& dest) const;

 private:
  std::unique_ptr<platform::Bitmap> picture_;
};
