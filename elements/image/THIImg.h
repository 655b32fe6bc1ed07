#pragma once
#include <cstdint>

#include "platform/gfx/bitmap.h"
#include "platform/gui/window.h"
#include "runtime/runtime.h"

// The drawing base of the kinds that draw on or read from a target surface.
//
// What Target gives is chosen by DrawSource:
//   0  a picture: the surface is the picture itself; a missing or empty one fails the target.
//   1  a window handle: the window's client surface (0 names the screen). Drawing lands on the
//      window's own surface; a pixel read composes the window with its visible child windows,
//      as it shows on screen. A window without a surface (a Qt control, the screen) takes no
//      drawing; an unknown handle takes no drawing and reads as the invalid colour.
//   2  a device context. This platform has no device contexts apart from window surfaces, so
//      the value is again a window handle naming that window's surface; drawing goes through the
//      stretching path of a device context and a pixel read reads the surface alone.
// Any other DrawSource fails the target.
//
// Each operation takes the target at its start and releases it at its end; nothing is kept in
// between. Every surface here has the screen's resolution, so positions are never scaled.
class THIImg : public TElement {
 public:
  // A rectangle of the current operation with its size.
  struct Area {
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int32_t width = 0, height = 0;
  };

  std::uint8_t DrawSource = 0;
  TEventLink Target;
  TEventLink onDraw;

  platform::Bitmap* Surface = nullptr;  // the surface of the current operation, if it has one
  platform::Handle SurfaceWindow = 0;   // the window whose surface was taken (DrawSource 1, 2)
  Area Bounds;                          // the rectangle of the current operation

 protected:
  // Reads Target as DrawSource says and takes its surface. False when the target fails.
  bool takeTarget(TData& event);
  // Shows on the window what was drawn on its surface, and forgets the surface.
  void releaseTarget();
  // Sets the rectangle of the current operation.
  void setArea(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  // Notes that the current operation changed the surface.
  void markDrawn() { drawn_ = true; }
  // The colour of the target at (x, y) as the target's kind reads it.
  platform::Color targetPixel(std::int32_t x, std::int32_t y) const;

 private:
  bool drawn_ = false;
};
