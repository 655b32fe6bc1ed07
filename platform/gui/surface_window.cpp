// Windows with a client surface: the surface follows the client size and gets the own painting.
#include <QPainter>

#include "platform/gfx/internal/bitmap_qt.h"
#include "platform/gui/internal/paint_log.h"
#include "platform/gui/internal/window_core.h"
#include "platform/gui/window.h"

namespace platform {

SurfaceWindow::SurfaceWindow(Window* parent) : Window(parent) {}

Bitmap* SurfaceWindow::surface() {
  fitSurface();
  return &surface_;
}

void SurfaceWindow::setPainter(std::function<void(Bitmap&)> painter) {
  painter_ = std::move(painter);
  repaint();
}

void SurfaceWindow::repaint() {
  // A plain surface not made yet is made, painting itself, when it is first asked for.
  if (const QWidget* w = d_->qt(); w && (painter_ || !surface_.empty())) {
    const bool sized = surface_.width() == w->width() && surface_.height() == w->height();
    fitSurface();  // a new surface paints itself
    if (sized) paintOwn();
  }
  update();
}

void SurfaceWindow::paintBackground(Bitmap& surface) {
  fillRect(surface, Rect{0, 0, surface.width(), surface.height()}, resolveColor(color()));
}

// A window with its own painter gets its new surface at once: the painter may do more than paint
// (a label sizes itself). Otherwise a new size drops the surface, and the next one is made when it
// is asked for (painted, drawn on or read), black and painted as a new surface is: a form its
// children cover entirely (the display's, under its screen) holds no screen-sized surface that
// nobody ever sees.
void SurfaceWindow::clientResized() {
  const QWidget* w = d_->qt();
  if (painter_) fitSurface();
  else if (w && !surface_.empty() && (surface_.width() != w->width() || surface_.height() != w->height()))
    surface_.clear();
  Window::clientResized();
}

void SurfaceWindow::fitSurface() {
  const QWidget* w = d_->qt();
  if (!w) return;
  const int width = w->width(), height = w->height();
  if (width <= 0 || height <= 0) {
    if (!surface_.empty()) surface_.clear();
    return;
  }
  if (surface_.width() == width && surface_.height() == height) return;
  surface_.create(width, height, PixelFormat::Device);
  paintOwn();
}

void SurfaceWindow::paintOwn() {
  if (surface_.empty()) return;
  if (painter_) painter_(surface_);
  else paintBackground(surface_);
}

// Only the parts asked for are copied: a frame changes a few tiles and pictures of the display.
// Each is drawn clipped to itself: Qt copies a picture under a one-rectangle clip as a plain
// block of rows, where under the whole region's clip it goes through its general (and threaded)
// span path.
// The widget is opaque to Qt: what the surface does not cover gets the window's colour.
void showSurface(Window& window, QWidget* on, const QRegion& region) {
  const Bitmap* surface = window.surface();
  if (!surface) return;
  const QImage view = constImageView(*surface);
  QPainter p(on);
  const QRegion shown = view.isNull() ? QRegion() : region & view.rect();
  for (const QRect& r : shown) {
    p.setClipRect(r);
    p.drawImage(r.topLeft(), view, r);
  }
  const QRegion uncovered = region - shown;
  if (!uncovered.isEmpty()) {
    p.setClipRegion(uncovered);
    p.fillRect(uncovered.boundingRect(), toQColor(resolveColor(window.color())));
  }
  PaintLog::painted(window);
}

}  // namespace platform
