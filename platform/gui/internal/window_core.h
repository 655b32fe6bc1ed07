#pragma once
// The Qt side of the window model (platform-internal): the state every window has, the registry
// that links handles, windows and widgets, and the widget classes the kinds are made of.
#include "platform/core/internal/only_platform.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QPalette>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/internal/main_thread.h"
#include "platform/gui/window.h"

namespace platform {

class Form;

// What every window has, whatever its kind.
struct Window::Impl {
  Window* self = nullptr;
  Handle handle = 0;
  Window* parent = nullptr;
  QPointer<QWidget> widget;

  bool visible = false;
  bool enabled = true;
  std::uint32_t color = SystemColor(15);
  WindowFont font;
  Align align = Align::None;
  // The caption or text as given (kinds that show it differently keep the given one here).
  std::string text;

  std::function<void(int)> onDoubleClick;
  std::function<void()> onClick;

  // The widget, for an operation that touches it: main thread only (checked in debug builds).
  QWidget* qt(CallSite where = CallSite::current()) const {
    assertMainThread(where);
    return widget.data();
  }
  template <class W>
  W* qtAs(CallSite where = CallSite::current()) const {
    return static_cast<W*>(qt(where));
  }

  // The kind's reaction to a new client size (the widget's resize events).
  void clientResized() { self->clientResized(); }
  // Places the children that are docked to a side (Align) in the client area.
  void layoutAligned();
  void applyFont();
  void applyColors() { self->applyColors(); }
  // Gives the background colour to the `background` roles of the widget's palette and the font
  // colour to the `text` roles; `fill`: the widget paints its background itself.
  void setColorRoles(std::initializer_list<QPalette::ColorRole> background,
                     std::initializer_list<QPalette::ColorRole> text, bool fill);
};

// The widget of a window, nullptr when there is none.
inline QWidget* widgetOf(const Window* window) { return window ? window->impl()->qt() : nullptr; }
// The window of a widget; nullptr when the widget is none of ours.
Window* windowOfWidget(const QWidget* widget);
// Registers a new window: gives it its handle, links its widget both ways and applies the
// window's font and colours. Called at the end of each kind's constructor.
void registerWindow(Window* window, QWidget* widget);
void unregisterWindow(Window* window);

// The forms that exist, in creation order.
const std::vector<Form*>& allForms();
// The program's main window: the form marked main, else the first form; nullptr when none.
Form* mainForm();

// Shows a window's surface on a widget (the widget's paint event).
void showSurface(Window& window, QWidget* on, const QRegion& region);

// A widget that takes part in the window model: double clicks, clicks on kinds without a click
// signal of their own, and the kind's reaction to a new size.
template <class Base>
class Hooked : public Base {
 public:
  using Base::Base;
  Window::Impl* impl = nullptr;
  bool clickOnRelease = false;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    Base::mouseDoubleClickEvent(event);
    if (!impl || !impl->onDoubleClick) return;
    switch (event->button()) {
      case Qt::LeftButton: impl->onDoubleClick(0); break;
      case Qt::RightButton: impl->onDoubleClick(1); break;
      case Qt::MiddleButton: impl->onDoubleClick(2); break;
      default: break;
    }
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    Base::mouseReleaseEvent(event);
    if (clickOnRelease && impl && impl->onClick && event->button() == Qt::LeftButton &&
        this->rect().contains(event->position().toPoint()))
      impl->onClick();
  }
  void resizeEvent(QResizeEvent* event) override {
    Base::resizeEvent(event);
    if (impl) impl->clientResized();
  }
};

// A widget that shows its window's surface.
template <class Base>
class SurfaceHooked : public Hooked<Base> {
 public:
  // The surface covers the whole widget (showSurface fills whatever it does not), so Qt need not
  // paint the widget's background, nor the parent's pixels under it, before each paint: for the
  // display's screen that was a fill and a copy of the form's own black surface under every tile.
  template <class... Args>
  explicit SurfaceHooked(Args&&... args) : Hooked<Base>(std::forward<Args>(args)...) {
    this->setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (this->impl) showSurface(*this->impl->self, this, event->region());
  }
};

}  // namespace platform
