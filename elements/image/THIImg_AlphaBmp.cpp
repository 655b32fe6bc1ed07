#include "elements/image/THIImg_AlphaBmp.h"

#include "effects/alpha_blend.h"

void THIImg_AlphaBmp::doDraw(TData& value, std::uint16_t) {
  const TData kept = value;
  if (!takeTarget(value)) {
    releaseTarget();
    return;
  }
  const platform::Bitmap* picture = ReadBitmap(value, Picture, nullptr);
  if (picture && !picture->empty()) {
    Working = *picture;
    Working.convert(platform::PixelFormat::Bgra32);
    readPosition(value, Working.width(), Working.height());
    const platform::AlphaMode mode = PerPixelAlpha == 1 ? platform::AlphaMode::PerPixel : platform::AlphaMode::Constant;
    if (Surface) {
      if (DrawSource == 2) {
        platform::alphaBlend(*Surface, platform::Rect{Bounds.x1, Bounds.y1, Bounds.width, Bounds.height}, Working,
                             platform::Rect{0, 0, Working.width(), Working.height()}, ConstantAlpha, mode);
      } else {
        const platform::Point at{Bounds.x1, Bounds.y1};
        if (mode != platform::AlphaMode::PerPixel || !effects::BlendPremultiplied(*Surface, at, Working, ConstantAlpha))
          platform::alphaBlend(*Surface, at, Working, ConstantAlpha, mode);
      }
      markDrawn();
    }
  }
  releaseTarget();
  ChainValue(value, onDraw, kept);
}
