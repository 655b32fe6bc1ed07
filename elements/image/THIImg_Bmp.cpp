/*
 * Draws a picture, or a smoothed private copy of it, on the target. doDraw takes the target,
 * prepares the picture and sets Bounds, which drawOn relies on; drawOn then picks the copy method
 * and marks the surface as changed. The target is released before onDraw is chained.
 */
#include "elements/image/THIImg_Bmp.h"

#include <memory>

void THIImg_Bmp::smoothPicture(platform::Bitmap& picture) {
  picture.convert(platform::PixelFormat::Bgr24);
  const int w = picture.width(), h = picture.height();
  // Without this size there is no inner pixel, as the border rows and columns are never written.
  if (w < 3 || h < 3) return;
  for (int r = 1; r < h - 1; ++r) {
    const std::uint8_t* up = picture.row(r - 1);
    std::uint8_t* mid = picture.row(r);
    const std::uint8_t* down = picture.row(r + 1);
    for (int c = 1; c < w - 1; ++c) {
      for (int ch = 0; ch < 3; ++ch) {
        // Pixels are three bytes wide, so i - 3 and i + 3 are the same channel of the left and
        // right neighbours.
        const int i = c * 3 + ch;
        const int sum = up[i] + down[i] + mid[i - 3] + mid[i + 3];
        // Neighbours 10, 20, 30 and 41 sum to 101, and 101 >> 2 gives 25. The sum is at most 1020,
        // so the mean fits a byte.
        mid[i] = static_cast<std::uint8_t>(sum >> 2);
      }
    }
  }
}

void THIImg_Bmp::drawOn(platform::Bitmap& surface, const platform::Bitmap& picture) {
  const platform::Rect whole{0, 0, picture.width(), picture.height()};
  // Tested before Transparent, so a device context target gets every pixel, the transparent colour
  // included.
  if (DrawSource == 2) {
    // A device context takes the picture through a stretch (to its own size) into a scratch picture.
    platform::Bitmap scratch(Bounds.width, Bounds.height);
    platform::stretchCopy(scratch, platform::Rect{0, 0, scratch.width(), scratch.height()}, picture, whole,
                          platform::StretchMode::ColorOnColor);
    platform::blockCopy(surface, platform::Rect{Bounds.x1, Bounds.y1, scratch.width(), scratch.height()}, scratch,
                        platform::Point{0, 0});
  } else if (Transparent) {
    platform::drawTransparent(surface, platform::Point{Bounds.x1, Bounds.y1}, picture, TransparentColor);
  } else {
    platform::blockCopy(surface, platform::Rect{Bounds.x1, Bounds.y1, whole.width, whole.height}, picture,
                        platform::Point{0, 0});
  }
  markDrawn();
}

void THIImg_Bmp::doDraw(TData& value, std::uint16_t) {
  const TData kept = value;
  std::unique_ptr<platform::Bitmap> smoothed;
  if (takeTarget(value)) {
    const platform::Bitmap* picture = ReadBitmap(value, Picture, nullptr);
    if (picture && !picture->empty()) {
      if (Smooth) {
        // Smoothing works in place, so it runs on a copy and the sender's picture stays unchanged.
        smoothed = std::make_unique<platform::Bitmap>(*picture);
        smoothPicture(*smoothed);
        picture = smoothed.get();
      }
      readPosition(value, picture->width(), picture->height());
      if (Surface) drawOn(*Surface, *picture);
    }
  }
  releaseTarget();
  // Freed only after drawing, since picture may point into it, and before the receivers of onDraw
  // run.
  smoothed.reset();
  ChainValue(value, onDraw, kept);
}
