/*
 * Keeps its own copy of a picture and draws it on demand: doLoad replaces the copy and asks for a
 * repaint, and the box then calls paint through the handler set in setup.
 */
#include "elements/window/THIImage.h"

THIImage::THIImage(platform::Window* parent) : THIWin(parent) {}

void THIImage::setup() {
  control_ = std::make_unique<platform::PictureBox>(parent_);
  box()->setPainter([this](platform::Bitmap& surface) { paint(surface); });
  applyBase(false);
  box()->setOnClick([this] { FireEmpty(onClick); });
  box()->setVisible(Visible != 0);
}

void THIImage::paint(platform::Bitmap& surface) const {
  if (FPicture.empty()) {
    platform::fillRect(surface, platform::Rect{0, 0, surface.width(), surface.height()},
                       platform::resolveColor(box()->color()));
    return;
  }
  platform::stretchCopy(surface, FPicture,
                        Smooth ? platform::StretchMode::Halftone : platform::StretchMode::ColorOnColor);
}

void THIImage::doLoad(TData& value, std::uint16_t) {
  platform::Bitmap* picture = ReadBitmap(value, Picture, nullptr);
  if (!picture) return;
  // The source can be this element's own picture, which needs no copy.
  if (picture != &FPicture) FPicture = *picture;
  // Before setup there is no box to resize or repaint; the picture is kept and drawn once the box
  // exists.
  if (!control_) return;
  if (AutoSize && !FPicture.empty()) box()->setSize(FPicture.width(), FPicture.height());
  box()->repaint();
}
