/*
 * Builds top-level forms on a Qt widget, with the state of both kept in the window's Impl. Form
 * methods record what was asked in the Impl and pass it on to the widget if there is one. Events
 * go the other way: the widget reaches the Impl through its impl pointer to paint, to ask the
 * close handler and to start a drag. Closing the main form runs one program-wide action, while
 * closing another form only hides it.
 */
#include "platform/form.h"

#include <QBuffer>
#include <QByteArray>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QRegion>
#include <QWindow>
#include <algorithm>

#include "platform/resources.h"
#include "platform/window_impl.h"

namespace platform {
namespace {

// A local static is built on first use, so the action can be set at any point of start-up. There
// is one for the whole program, and setting it again replaces it.
std::function<void()>& mainFormClosedAction() {
  static std::function<void()> action;
  return action;
}

class FormWidget : public Hooked<QWidget> {
 public:
  explicit FormWidget(QWidget* owner) : Hooked<QWidget>(owner, Qt::Window) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (impl) impl->paintSurface(this);
  }

  // Reached both from the window's close button and from Form::close(). A missing close handler
  // counts as consent; one that returns false leaves the form open.
  void closeEvent(QCloseEvent* event) override {
    if (!impl) return;
    Window::Impl* d = impl;  // the handler may not outlive the form, but it never deletes it
    const bool accepted = d->closeHandler ? d->closeHandler() : true;
    if (!accepted) {
      event->ignore();
      return;
    }
    if (d->mainForm) {
      event->accept();
      // Cleared before the action runs, so the action already finds the main form marked as not
      // visible.
      d->visible = false;
      if (mainFormClosedAction()) mainFormClosedAction()();
      return;
    }
    // Every other form is kept: hidden, ready to be shown again.
    event->ignore();
    d->self->setVisible(false);
  }

  void mousePressEvent(QMouseEvent* event) override {
    // windowHandle() is null until the native window exists. A press that starts a move is not
    // passed on to the base class.
    if (impl && impl->dragByClient && event->button() == Qt::LeftButton && windowHandle()) {
      windowHandle()->startSystemMove();
      event->accept();
      return;
    }
    Hooked<QWidget>::mousePressEvent(event);
  }
};

Qt::WindowFlags flagsFor(int borderStyle) {
  if (borderStyle == 0) return Qt::Window | Qt::FramelessWindowHint;
  // CustomizeWindowHint turns off Qt's default decorations, so only the hints listed here apply;
  // there is no maximize button among them.
  return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

}  // namespace

void setMainFormClosedAction(std::function<void()> action) { mainFormClosedAction() = std::move(action); }

Form::Form(Form* owner) : Window(WindowKind::Form, owner) {
  // Forms decide themselves when the program ends (the main form's close), never Qt.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  // The owner's widget becomes the Qt parent, so destroying it also destroys this form's widget.
  auto* w = new FormWidget(owner ? owner->impl()->widget.data() : nullptr);
  w->impl = d_.get();
  d_->owner = owner;
  w->setWindowFlags(flagsFor(d_->borderStyle));
  registerWindow(this, w);
}

Form::~Form() = default;

Form* Form::owner() const { return d_->owner; }

// Finds direct children only: a form owned by an owned form is not in the result.
std::vector<Form*> Form::ownedForms() const {
  std::vector<Form*> out;
  for (Window* w : allWindows())
    if (auto* f = dynamic_cast<Form*>(w); f && f->owner() == this) out.push_back(f);
  return out;
}

void Form::setMainForm(bool main) { d_->mainForm = main; }
bool Form::isMainForm() const { return d_->mainForm; }

void Form::setCaption(std::string_view utf8) { Window::setText(utf8); }
std::string Form::caption() const { return Window::text(); }

void Form::setBorderStyle(int style) {
  // Every nonzero style counts as 1, so passing 5 to a form of style 1 changes nothing.
  style = style == 0 ? 0 : 1;
  if (style == d_->borderStyle || !d_->widget) return;
  // Changing the window flags hides the widget and may recreate its native window, so bounds and
  // visibility are read before it and restored after.
  const int w = width(), h = height(), l = left(), t = top();
  const bool shown = d_->widget->isVisible();
  d_->borderStyle = style;
  d_->widget->setWindowFlags(flagsFor(style));
  setBounds(l, t, w, h);
  if (shown) d_->widget->show();
}

int Form::borderStyle() const { return d_->borderStyle; }

void Form::setIcon(std::string_view resourceName) {
  // Reset first, so a form without a widget reports no icon. A resource that is not found also
  // clears the icon set earlier.
  d_->hasIcon = false;
  if (!d_->widget) return;
  const std::span<const std::uint8_t> bytes = findResource(resourceName, kResourceIconGroup);
  QIcon icon;
  if (!bytes.empty()) {
    // fromRawData does not copy: the resource bytes must stay in place until the reader is done.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    // An icon resource can hold several sizes; each one that decodes is added, for Qt to choose
    // from, and the others are skipped.
    do {
      const QImage image = reader.read();
      if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    } while (reader.jumpToNextImage());
  }
  d_->hasIcon = !icon.isNull();
  d_->widget->setWindowIcon(icon);
}

bool Form::hasIcon() const { return d_->hasIcon; }

// 0 is normal, 1 minimized, 2 maximized. Used only by the first setVisible(true), and not at all
// if showNormal() or showMaximized() came earlier.
void Form::setInitialState(int state) { d_->initialState = std::clamp(state, 0, 2); }

int Form::state() const {
  if (!d_->widget) return 0;
  const Qt::WindowStates s = d_->widget->windowState();
  // Tested first because a window minimized from the maximized state can carry both flags; it
  // reports 1.
  if (s & Qt::WindowMinimized) return 1;
  if (s & Qt::WindowMaximized) return 2;
  return 0;
}

bool Form::shownOnce() const { return d_->shownOnce; }

void Form::setOpacity(int opacity) {
  opacity = std::clamp(opacity, 0, 255);
  d_->opacity = opacity;
  QWidget* w = d_->widget;
  if (!w) return;
  // Qt takes a fraction from 0 to 1: 128 becomes about 0.502.
  w->setWindowOpacity(opacity / 255.0);
  // An empty shape hides the window also where nothing applies the opacity (no compositor);
  // a one-pixel shape outside the window is empty but, unlike an empty region, still a mask.
  if (opacity == 0) w->setMask(QRegion(-1, -1, 1, 1));
  else w->clearMask();
}

int Form::opacity() const { return d_->opacity; }

void Form::centerOnScreen() { setPosition((screenWidth() - width()) / 2, (screenHeight() - height()) / 2); }

void Form::setDragByClient(bool drag) { d_->dragByClient = drag; }
bool Form::dragByClient() const { return d_->dragByClient; }

void Form::setVisible(bool visible) {
  // Recorded even when there is no widget to show or hide.
  d_->visible = visible;
  QWidget* w = d_->widget;
  if (!w) return;
  if (!visible) {
    w->hide();
    return;
  }
  if (!d_->shownOnce) {
    d_->shownOnce = true;
    switch (d_->initialState) {
      case 1: w->showMinimized(); return;
      case 2: w->showMaximized(); return;
      default: break;
    }
  }
  w->show();
}

void Form::raiseAndActivate() {
  if (!d_->widget) return;
  d_->widget->raise();
  d_->widget->activateWindow();
}

void Form::showNormal() {
  d_->visible = true;
  d_->shownOnce = true;
  if (d_->widget) d_->widget->showNormal();
}

void Form::showMaximized() {
  d_->visible = true;
  d_->shownOnce = true;
  if (d_->widget) d_->widget->showMaximized();
}

void Form::setCloseHandler(std::function<bool()> handler) { d_->closeHandler = std::move(handler); }

// Only a request: it goes through closeEvent, where the close handler can refuse it.
void Form::close() {
  if (d_->widget) d_->widget->close();
}

void Form::createNative() {
  // Asking for the id makes Qt create the native window now, before the form is first shown; the
  // id itself is not needed.
  if (d_->widget) d_->widget->winId();
}

}  // namespace platform
