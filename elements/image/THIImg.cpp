/*
 * Brackets one drawing operation: takeTarget clears the previous state and picks the surface, the
 * drawing code sets Bounds and marks a change, and releaseTarget updates the window only if
 * something was drawn.
 */
#include "elements/image/THIImg.h"

#include "runtime/wrap32.h"

bool THIImg::takeTarget(TData& event) {
  Surface = nullptr;
  SurfaceWindow = 0;
  drawn_ = false;
  switch (DrawSource) {
    case 0: {
      platform::Bitmap* picture = ReadBitmap(event, Target, nullptr);
      if (!picture || picture->empty()) return false;
      Surface = picture;
      break;
    }
    case 1:
    case 2:
      SurfaceWindow = ReadInteger(event, Target, 0);
      // May be null while the target still counts as taken, so drawing code must test Surface
      // first.
      Surface = platform::windowSurface(SurfaceWindow);
      break;
    default:
      return false;
  }
  return true;
}

void THIImg::releaseTarget() {
  // SurfaceWindow is 0 for a picture target and for the screen, so neither is updated.
  if (drawn_ && SurfaceWindow != 0)
    platform::updateWindow(SurfaceWindow, platform::Rect{Bounds.x1, Bounds.y1, Bounds.width, Bounds.height});
  drawn_ = false;
  Surface = nullptr;
  SurfaceWindow = 0;
}

void THIImg::setArea(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  Bounds = Area{x1, y1, x2, y2, WrapSub(x2, x1), WrapSub(y2, y1)};
}

platform::Color THIImg::targetPixel(std::int32_t x, std::int32_t y) const {
  if (DrawSource == 1) return platform::windowPixel(SurfaceWindow, x, y);
  return Surface ? Surface->pixel(x, y) : platform::kInvalidColor;
}
