#pragma once
#include <cstdint>

#include "elements/image/ResultPicture.h"
#include "platform/gui/window.h"
#include "runtime/runtime.h"

// Cuts a rectangle out of a picture or out of a window as it shows on screen, into a new picture
// of the rectangle's size. Pixels of the rectangle outside the source stay black. Sides of 0 or
// less give an empty picture, which is kept as the result but not fired.
class THIImg_Copy : public TElement {
 public:
  // Properties: fallbacks of the data points of the same names.
  std::int32_t FX = 0;
  std::int32_t FY = 0;
  std::int32_t FWidth = 0;
  std::int32_t FHeight = 0;

  TEventLink Height;
  TEventLink Width;
  TEventLink Y;
  TEventLink X;
  TEventLink Source;
  TEventLink onResult;

  // Source is a picture: with none (or an empty one) nothing changes. Reads X, Y, Width, Height,
  // replaces the result and copies the rectangle at (X, Y) into it; fires it unless it is empty.
  void doCopy(TData& value, std::uint16_t index);
  // Source is a window handle (0: the screen): reads X, Y, Width, Height, replaces the result and
  // copies that rectangle of the window as composed with its visible child windows; fires it
  // unless it is empty.
  void doCopyWindow(TData& value, std::uint16_t index);
  // Var point: the last picture made, or the empty value when there is none or it is empty.
  void Result(TData& dest, std::uint16_t index);

  ResultPicture FResult;

 private:
  struct Rectangle {
    std::int32_t x, y, width, height;
    bool operator==(const Rectangle&) const = default;
  };
  Rectangle readRectangle(TData& value);

  // The last window copy: a copy of the same rectangle of a window whose parts are unchanged,
  // into a result nobody changed since, gives the pixels the result holds (the video buffer is
  // copied every 10 ms, its video changes every 20 ms).
  struct WindowCopy {
    platform::Handle window = 0;
    Rectangle rectangle{};
    std::uint64_t written = 0;  // the result's contents after the copy
    platform::WindowStamp stamp;
  };
  WindowCopy lastWindowCopy_;
};
