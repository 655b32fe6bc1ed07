/*
 * Draws one picture with alpha between takeTarget and releaseTarget, then chains the original
 * event value. The picture passes through Working when its format or its identity with the target
 * requires it.
 */
#include "elements/image/THIImg_AlphaBmp.h"

#include "effects/alpha_blend.h"

void THIImg_AlphaBmp::doDraw(TData& value, std::uint16_t) {
  // Copied first because the reads below work on value itself; onDraw must get it as it arrived.
  const TData kept = value;
  if (!takeTarget(value)) {
    releaseTarget();
    return;
  }
  const platform::Bitmap* picture = ReadBitmap(value, Picture, nullptr);
  if (picture && !picture->empty()) {
    // An alpha picture is drawn as it is; others, and a picture drawn on itself, from a copy.
    const platform::Bitmap* drawn = picture;
    // Converting a copy leaves the sender's picture in its own format, and a separate source keeps
    // a self-draw from reading pixels it has already blended.
    if (picture->format() != platform::PixelFormat::Bgra32 || picture == Surface) {
      Working = *picture;
      Working.convert(platform::PixelFormat::Bgra32);
      drawn = &Working;
    }
    readPosition(value, drawn->width(), drawn->height());
    const platform::AlphaMode mode = PerPixelAlpha == 1 ? platform::AlphaMode::PerPixel : platform::AlphaMode::Constant;
    if (Surface) {
      if (DrawSource == 2) {
        platform::alphaBlend(*Surface, platform::Rect{Bounds.x1, Bounds.y1, Bounds.width, Bounds.height}, *drawn,
                             platform::Rect{0, 0, drawn->width(), drawn->height()}, ConstantAlpha, mode);
      } else {
        const platform::Point at{Bounds.x1, Bounds.y1};
        // Constant alpha goes straight to the platform blend; per-pixel alpha reaches it only when
        // BlendPremultiplied returns false.
        if (mode != platform::AlphaMode::PerPixel || !effects::BlendPremultiplied(*Surface, at, *drawn, ConstantAlpha))
          platform::alphaBlend(*Surface, at, *drawn, ConstantAlpha, mode);
      }
      markDrawn();
    }
  }
  releaseTarget();
  ChainValue(value, onDraw, kept);
}
