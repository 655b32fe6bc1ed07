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
      Surface = platform::windowSurface(SurfaceWindow);
      break;
    default:
      return false;
  }
  ScaleX = 1.0;
  ScaleY = 1.0;
  FactorX = 1.0;
  FactorY = 1.0;
  return true;
}

void THIImg::releaseTarget() {
  if (drawn_ && SurfaceWindow != 0) platform::updateWindow(SurfaceWindow);
  drawn_ = false;
  Surface = nullptr;
  SurfaceWindow = 0;
}

void THIImg::setArea(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  Unscaled = Area{x1, y1, x2, y2, WrapSub(x2, x1), WrapSub(y2, y1)};
  Scaled.x1 = RoundToInteger(x1 * ScaleX);
  Scaled.y1 = RoundToInteger(y1 * ScaleY);
  Scaled.x2 = RoundToInteger(x2 * ScaleX);
  Scaled.y2 = RoundToInteger(y2 * ScaleY);
  Scaled.width = WrapSub(Scaled.x2, Scaled.x1);
  Scaled.height = WrapSub(Scaled.y2, Scaled.y1);
}

platform::Color THIImg::targetPixel(std::int32_t x, std::int32_t y) const {
  if (DrawSource == 1) return platform::windowPixel(SurfaceWindow, x, y);
  return Surface ? Surface->pixel(x, y) : platform::kInvalidColor;
}
