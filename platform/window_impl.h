#pragma once
// The Qt side of the window model (platform-internal).
#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/bitmap_qt.h"
#include "platform/window.h"

namespace platform {

class Form;

struct Window::Impl {
  Window* self = nullptr;
  Handle handle = 0;
  WindowKind kind = WindowKind::Child;
  Window* parent = nullptr;
  QPointer<QWidget> widget;

  bool visible = false;
  bool enabled = true;
  std::uint32_t color = SystemColor(15);
  WindowFont font;
  Align align = Align::None;

  // Client surface of the surface kinds; its own painting runs when its size changes.
  bool hasSurface = false;
  Bitmap surface;
  std::function<void(Bitmap&)> painter;

  std::function<void(int)> onDoubleClick;
  std::function<void()> onClick;

  // Forms.
  Form* owner = nullptr;
  bool mainForm = false;
  int borderStyle = 1;
  int initialState = 0;
  bool shownOnce = false;
  int opacity = 255;
  bool dragByClient = false;
  std::function<bool()> closeHandler;
  bool hasIcon = false;

  // Edits.
  std::function<void()> onChange;
  std::function<bool(int)> onKey;
  bool silent = false;

  // Labels.
  bool autoSize = true;

  // Buttons and check boxes: the caption as given (a button shows it wrapped).
  std::string caption;

  // Panels.
  int bevelOuter = 0, borderWidth = 0, bevelInner = 0, bevelWidth = 1;

  // Makes the surface the client size (a new surface runs the own painting); no-op otherwise.
  void ensureSurface();
  // Runs the own painting into the surface.
  void paintOwn();
  // Places the children that are docked to a side (Align) in the client area.
  void layoutAligned();
  // The outer size minus the client size (forms with a frame).
  int frameWidth() const;
  int frameHeight() const;
  // Where the client area lies inside the outer rectangle.
  int frameLeft() const;
  int frameTop() const;

  void applyPalette();
  void applyFont();
  // Shows the surface in a paint event of the widget.
  void paintSurface(QWidget* on);
};

// The window of a widget; nullptr when the widget is none of ours.
Window* windowOfWidget(const QWidget* widget);
// Registers a new window: gives it its handle and links its widget both ways.
void registerWindow(Window* window, QWidget* widget);
void unregisterWindow(Window* window);
// Every registered window in creation order.
std::vector<Window*> allWindows();

// Maps a program font to a QFont.
QFont toQFont(const WindowFont& font);
// The Windows virtual-key code of a Qt key event; 0 when it has none.
int virtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

// A widget that takes part in the window model: double clicks, clicks on kinds without a click
// signal of their own, and re-sizing the surface and the docked children.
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
    if (!impl) return;
    impl->ensureSurface();
    impl->layoutAligned();
  }
};

// Picture boxes and plain child windows.
class SurfaceWidget : public Hooked<QWidget> {
 public:
  using Hooked<QWidget>::Hooked;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (impl) impl->paintSurface(this);
  }
};

class PanelWidget : public Hooked<QFrame> {
 public:
  using Hooked<QFrame>::Hooked;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (impl) impl->paintSurface(this);
  }
};

class LabelWidget : public Hooked<QLabel> {
 public:
  using Hooked<QLabel>::Hooked;
};

class ButtonWidget : public Hooked<QPushButton> {
 public:
  using Hooked<QPushButton>::Hooked;
};

class EditWidget : public Hooked<QLineEdit> {
 public:
  using Hooked<QLineEdit>::Hooked;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class CheckWidget : public Hooked<QCheckBox> {
 public:
  using Hooked<QCheckBox>::Hooked;
};

class RadioWidget : public Hooked<QRadioButton> {
 public:
  using Hooked<QRadioButton>::Hooked;
};

}  // namespace platform
