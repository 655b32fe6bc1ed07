// Read-back of window pixels: a window's surface (or a control's own rendering) composed with its
// visible child windows, the way they lie over each other on screen. Nothing here looks at the
// screen itself, so a form's opacity and whether it is mapped do not matter.
#include <QPainter>
#include <QRegion>
#include <vector>

#include "platform/gfx/internal/bitmap_qt.h"
#include "platform/gui/form.h"
#include "platform/gui/internal/window_core.h"
#include "platform/gui/window.h"

namespace platform {
namespace {

Rect toRect(const QRect& r) { return Rect{r.x(), r.y(), r.width(), r.height()}; }

// Composes window w into dest with w's client origin at `origin` (dest coordinates), writing only
// the pixels inside `clip`.
void compose(Window* w, Bitmap& dest, QPoint origin, const QRect& clip) {
  QWidget* widget = widgetOf(w);
  if (!widget) return;
  const QRect area = QRect(origin, widget->size()) & clip;
  if (area.isEmpty()) return;
  if (const Bitmap* surface = w->surface()) {
    const std::vector<Window*> children = w->children();
    // A shown child that covers the whole area (a video or camera window over its parent) writes
    // every pixel of it: what lies under it is not copied first.
    std::size_t first = children.size();
    while (first > 0) {
      Window* child = children[first - 1];
      const QWidget* childWidget = widgetOf(child);
      if (child->isVisible() && childWidget && childWidget->geometry().translated(origin).contains(area)) break;
      --first;
    }
    if (first == 0) blockCopy(dest, toRect(area), *surface, Point{area.x() - origin.x(), area.y() - origin.y()});
    for (std::size_t i = first == 0 ? 0 : first - 1; i < children.size(); ++i) {
      Window* child = children[i];
      QWidget* childWidget = widgetOf(child);
      if (!child->isVisible() || !childWidget) continue;
      compose(child, dest, origin + childWidget->pos(), area);
    }
    return;
  }
  // A Qt control: let it paint itself (with whatever widgets it is made of) into a scratch
  // picture the size of the area, then copy that in.
  Bitmap scratch(area.width(), area.height(), PixelFormat::Device);
  QImage view = imageView(scratch);
  {
    QPainter p(&view);
    const QRegion source(area.translated(-origin));
    widget->render(&p, QPoint(0, 0), source, QWidget::DrawWindowBackground | QWidget::DrawChildren);
  }
  blockCopy(dest, toRect(area), scratch, Point{0, 0});
}

void composeScreen(Bitmap& dest, QPoint origin, const QRect& clip) {
  const QRect area = QRect(origin, QSize(screenWidth(), screenHeight())) & clip;
  if (area.isEmpty()) return;
  fillRect(dest, toRect(area), 0);
  for (Form* form : allForms()) {
    if (!form->isVisible() || form->opacity() == 0) continue;
    QWidget* widget = widgetOf(form);
    if (!widget || !widget->isVisible()) continue;
    compose(form, dest, origin + widget->geometry().topLeft(), area);
  }
}

// Appends the parts of window w (at `origin` in the outer window) to `parts`: false when one of
// them has no surface.
bool stampParts(Window* w, QPoint origin, std::vector<std::uint64_t>& parts) {
  const QWidget* widget = widgetOf(w);
  if (!widget) return false;
  const Bitmap* surface = w->surface();
  if (!surface) return false;
  parts.push_back(reinterpret_cast<std::uintptr_t>(w));
  parts.push_back((static_cast<std::uint64_t>(static_cast<std::uint32_t>(origin.x())) << 32) |
                  static_cast<std::uint32_t>(origin.y()));
  parts.push_back((static_cast<std::uint64_t>(static_cast<std::uint32_t>(widget->width())) << 32) |
                  static_cast<std::uint32_t>(widget->height()));
  parts.push_back(surface->contentVersion());
  for (Window* child : w->children()) {
    const QWidget* childWidget = widgetOf(child);
    if (!child->isVisible() || !childWidget) continue;
    if (!stampParts(child, origin + childWidget->pos(), parts)) return false;
  }
  parts.push_back(0);  // the end of w's children
  return true;
}

}  // namespace

bool windowUnchanged(Handle handle, WindowStamp& stamp) {
  assertMainThread();
  Window* window = handle == 0 ? nullptr : findWindow(handle);
  thread_local std::vector<std::uint64_t> now;
  now.clear();
  if (!window || !stampParts(window, QPoint(0, 0), now)) {
    stamp.parts.clear();
    return false;
  }
  if (now == stamp.parts) return true;
  stamp.parts.assign(now.begin(), now.end());
  return false;
}

bool copyWindowRect(Handle handle, int x, int y, int w, int h, Bitmap& dest, int dx, int dy) {
  assertMainThread();
  Window* window = handle == 0 ? nullptr : findWindow(handle);
  if (handle != 0 && !window) return false;
  if (w <= 0 || h <= 0 || dest.empty()) return true;
  const QRect clip = QRect(dx, dy, w, h) & QRect(0, 0, dest.width(), dest.height());
  const QPoint origin(dx - x, dy - y);
  if (window) compose(window, dest, origin, clip);
  else composeScreen(dest, origin, clip);
  return true;
}

Color windowPixel(Handle handle, int x, int y) {
  assertMainThread();
  if (handle == 0) {
    if (x < 0 || y < 0 || x >= screenWidth() || y >= screenHeight()) return kInvalidColor;
  } else {
    Window* window = findWindow(handle);
    if (!window || x < 0 || y < 0 || x >= window->clientWidth() || y >= window->clientHeight()) return kInvalidColor;
  }
  Bitmap one(1, 1, PixelFormat::Device);
  if (!copyWindowRect(handle, x, y, 1, 1, one, 0, 0)) return kInvalidColor;
  return one.pixel(0, 0);
}

}  // namespace platform
