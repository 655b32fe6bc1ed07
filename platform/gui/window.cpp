// The window core every kind shares, and the registry of handles.
#include "platform/gui/window.h"

#include <QHash>
#include <algorithm>
#include <map>

#include "platform/gfx/internal/bitmap_qt.h"
#include "platform/gfx/internal/fonts_qt.h"
#include "platform/gfx/internal/qt_text.h"
#include "platform/gui/internal/window_core.h"

namespace platform {
namespace {

// Handles are never reused, so a stale handle finds nothing.
struct Registry {
  Handle next = 1;
  std::map<Handle, Window*> byHandle;
  QHash<const QWidget*, Window*> byWidget;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

// ---- Registry ---------------------------------------------------------------------------------

void registerWindow(Window* window, QWidget* widget) {
  assertMainThread();
  Registry& r = registry();
  Window::Impl* d = window->impl();
  d->handle = r.next++;
  d->widget = widget;
  r.byHandle[d->handle] = window;
  r.byWidget.insert(widget, window);
  // Created hidden: a child shows only when its element says so.
  widget->setVisible(false);
  d->applyFont();
  d->applyColors();
}

void unregisterWindow(Window* window) {
  assertMainThread();
  Registry& r = registry();
  Window::Impl* d = window->impl();
  r.byHandle.erase(d->handle);
  if (d->widget) r.byWidget.remove(d->widget.data());
}

Window* windowOfWidget(const QWidget* widget) { return registry().byWidget.value(widget, nullptr); }

Window* findWindow(Handle handle) {
  assertMainThread();
  if (handle == 0) return nullptr;
  const auto& m = registry().byHandle;
  const auto it = m.find(handle);
  return it == m.end() ? nullptr : it->second;
}

// ---- Impl ---------------------------------------------------------------------------------------

void Window::Impl::layoutAligned() {
  QWidget* w = qt();
  if (!w) return;
  int x = 0, y = 0, width = w->width(), height = w->height();
  const std::vector<Window*> kids = self->children();
  for (Align pass : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
    for (Window* child : kids) {
      Impl* c = child->impl();
      if (c->align != pass || !c->visible || !c->widget) continue;
      QWidget* cw = c->widget;
      const int childWidth = cw->width(), childHeight = cw->height();
      switch (pass) {
        case Align::Top: cw->setGeometry(x, y, width, childHeight); y += childHeight; height -= childHeight; break;
        case Align::Bottom: cw->setGeometry(x, y + height - childHeight, width, childHeight); height -= childHeight; break;
        case Align::Left: cw->setGeometry(x, y, childWidth, height); x += childWidth; width -= childWidth; break;
        case Align::Right: cw->setGeometry(x + width - childWidth, y, childWidth, height); width -= childWidth; break;
        case Align::Client: cw->setGeometry(x, y, std::max(0, width), std::max(0, height)); break;
        case Align::None: break;
      }
      if (width < 0) width = 0;
      if (height < 0) height = 0;
    }
  }
}

void Window::Impl::applyFont() {
  if (QWidget* w = qt()) w->setFont(toQFont(fontSpecOf(font)));
}

void Window::Impl::setColorRoles(std::initializer_list<QPalette::ColorRole> background,
                                 std::initializer_list<QPalette::ColorRole> text, bool fill) {
  QWidget* w = qt();
  if (!w) return;
  QPalette pal = w->palette();
  const QColor bg = toQColor(resolveColor(color));
  const QColor fg = toQColor(resolveColor(font.color));
  for (QPalette::ColorRole role : background) pal.setColor(role, bg);
  for (QPalette::ColorRole role : text) pal.setColor(role, fg);
  w->setPalette(pal);
  if (fill) w->setAutoFillBackground(true);
}

// ---- Window -------------------------------------------------------------------------------------

Window::Window(Window* parent) : d_(std::make_unique<Impl>()) {
  d_->self = this;
  d_->parent = parent;
}

Window::~Window() {
  unregisterWindow(this);
  if (QWidget* w = d_->qt()) {
    d_->widget = nullptr;
    delete w;
  }
}

Handle Window::handle() const { return d_->handle; }
Window* Window::parent() const { return d_->parent; }

std::vector<Window*> Window::children() const {
  std::vector<Window*> out;
  QWidget* w = d_->qt();
  if (!w) return out;
  for (QObject* o : w->children()) {
    auto* child = qobject_cast<QWidget*>(o);
    if (!child || child->isWindow()) continue;
    if (Window* win = windowOfWidget(child)) out.push_back(win);
  }
  return out;
}

Window::Frame Window::frame() const { return {}; }

void Window::placeClient(int x, int y, int width, int height) {
  if (QWidget* w = d_->qt()) w->setGeometry(x, y, width, height);
}

void Window::clientResized() { d_->layoutAligned(); }

void Window::applyColors() { d_->setColorRoles({QPalette::Window}, {QPalette::WindowText, QPalette::ButtonText}, false); }

void Window::setBounds(int left, int top, int width, int height) {
  if (!d_->qt()) return;
  const Frame f = frame();
  placeClient(left + f.left, top + f.top, std::max(0, std::max(0, width) - f.left - f.right),
              std::max(0, std::max(0, height) - f.top - f.bottom));
  clientResized();
  if (d_->align != Align::None && d_->parent) d_->parent->impl()->layoutAligned();
}

void Window::setPosition(int left, int top) { setBounds(left, top, width(), height()); }
void Window::setSize(int width, int height) { setBounds(left(), top(), width, height); }

int Window::left() const {
  const QWidget* w = d_->qt();
  return w ? w->geometry().x() - frame().left : 0;
}

int Window::top() const {
  const QWidget* w = d_->qt();
  return w ? w->geometry().y() - frame().top : 0;
}

int Window::width() const {
  const QWidget* w = d_->qt();
  if (!w) return 0;
  const Frame f = frame();
  return w->width() + f.left + f.right;
}

int Window::height() const {
  const QWidget* w = d_->qt();
  if (!w) return 0;
  const Frame f = frame();
  return w->height() + f.top + f.bottom;
}

int Window::clientWidth() const {
  const QWidget* w = d_->qt();
  return w ? w->width() : 0;
}

int Window::clientHeight() const {
  const QWidget* w = d_->qt();
  return w ? w->height() : 0;
}

void Window::setAlign(Align align) {
  d_->align = align;
  if (d_->parent) d_->parent->impl()->layoutAligned();
}

Align Window::align() const { return d_->align; }

void Window::setVisible(bool visible) {
  d_->visible = visible;
  if (QWidget* w = d_->qt()) w->setVisible(visible);
  if (d_->align != Align::None && d_->parent) d_->parent->impl()->layoutAligned();
}

bool Window::isVisible() const { return d_->visible; }

void Window::showNormal() { setVisible(true); }
void Window::showMaximized() { setVisible(true); }

void Window::setEnabled(bool enabled) {
  d_->enabled = enabled;
  if (QWidget* w = d_->qt()) w->setEnabled(enabled);
}

bool Window::isEnabled() const { return d_->enabled; }

void Window::setColor(std::uint32_t color) {
  d_->color = color;
  applyColors();
  repaint();
}

std::uint32_t Window::color() const { return d_->color; }

void Window::setFont(const WindowFont& font) {
  d_->font = font;
  d_->applyFont();
  applyColors();
  repaint();
}

const WindowFont& Window::font() const { return d_->font; }

void Window::setText(std::string_view utf8) {
  d_->text = std::string(utf8);
  if (QWidget* w = d_->qt()) w->setWindowTitle(toQString(utf8));
}

std::string Window::text() const { return d_->text; }

void Window::setSunkenEdge(bool) {}

void Window::setOnDoubleClick(std::function<void(int)> handler) { d_->onDoubleClick = std::move(handler); }
void Window::setOnClick(std::function<void()> handler) { d_->onClick = std::move(handler); }

Bitmap* Window::surface() { return nullptr; }

void Window::repaint() { update(); }

void Window::update() {
  if (QWidget* w = d_->qt()) w->update();
}

void Window::update(Rect area) {
  QWidget* w = d_->qt();
  if (!w) return;
  // Clipped to the widget in wide arithmetic: a drawing may lie anywhere, even where its far
  // corner does not fit in an int.
  const std::int64_t left = std::max<std::int64_t>(area.x, 0), top = std::max<std::int64_t>(area.y, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{area.x} + area.width, w->width());
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{area.y} + area.height, w->height());
  if (right <= left || bottom <= top) return;
  w->update(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top));
}

// ---- Handle operations --------------------------------------------------------------------------

Bitmap* windowSurface(Handle handle) {
  Window* w = findWindow(handle);
  return w ? w->surface() : nullptr;
}

void updateWindow(Handle handle) {
  if (Window* w = findWindow(handle)) w->update();
}

void updateWindow(Handle handle, Rect area) {
  if (Window* w = findWindow(handle)) w->update(area);
}

int windowClientWidth(Handle handle) {
  Window* w = findWindow(handle);
  return w ? w->clientWidth() : 0;
}

int windowClientHeight(Handle handle) {
  Window* w = findWindow(handle);
  return w ? w->clientHeight() : 0;
}

void showWindowNormal(Handle handle) {
  if (Window* w = findWindow(handle)) w->showNormal();
}

void showWindowMaximized(Handle handle) {
  if (Window* w = findWindow(handle)) w->showMaximized();
}

}  // namespace platform
