#pragma once
#include <cstdint>

#include "elements/image/ResultPicture.h"
#include "runtime/runtime.h"

// Stretches a whole picture to Width x Height into a new picture and fires it, also when that
// picture is empty. Sides of 0 or less give an empty picture.
class THIResize : public TElement {
 public:
  // Property Smooth, applied when the scheme is built: halftone averaging when set (this platform
  // counts as the family of systems that offer it), colour-on-colour (lines dropped) otherwise.
  void setSmooth(std::uint8_t smooth);

  platform::StretchMode Mode = platform::StretchMode::ColorOnColor;
  std::int32_t FWidth = 0;   // the Width property (fallback)
  std::int32_t FHeight = 0;  // the Height property (fallback)

  TEventLink Height;
  TEventLink Width;
  TEventLink Bitmap;
  TEventLink onResult;

  // Bitmap is the picture: with none (or an empty one) nothing changes and nothing fires.
  // Reads Height, then Width, replaces the result by the stretched picture and fires it.
  void doResize(TData& value, std::uint16_t index);
  // Var point: the last picture made, or the empty value when there is none or it is empty.
  void Result(TData& dest, std::uint16_t index);

  ResultPicture FResult;

 private:
  // A source stretched again unchanged, at the same size, is copied from the stretch kept here
  // instead (receivers may change the result itself). A stretch is kept only from the second
  // time on, so a source that changes every time costs no copy.
  struct Kept {
    const platform::Bitmap* source = nullptr;
    std::uint64_t version = 0;
    int width = 0;
    int height = 0;
    platform::StretchMode mode = platform::StretchMode::ColorOnColor;
    bool held = false;  // stretched holds that stretch
    platform::Bitmap stretched;
  };
  bool sameAsKept(const platform::Bitmap& source, std::uint64_t version, int width, int height) const;
  Kept kept_;
  // The result's contents right after it was last written; when the stretch would be the kept
  // one again and nobody changed the result since, it is passed on as it is.
  std::uint64_t written_ = 0;
};
