#include "platform/gui/form.h"

#include <QBuffer>
#include <QByteArray>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "platform/core/loop.h"
#include "platform/core/resources.h"
#include "platform/gui/internal/blocked_close.h"
#include "platform/gui/internal/window_core.h"
#include "platform/gui/internal/window_manager.h"

namespace platform {
namespace {

std::function<void()>& mainFormClosedAction() {
  static std::function<void()> action;
  return action;
}

std::vector<Form*>& formList() {
  static std::vector<Form*> forms;
  return forms;
}

// The forms in the order they last got the keyboard focus, the latest last.
std::vector<Form*>& focusOrder() {
  static std::vector<Form*> forms;
  return forms;
}

class FormWidget : public SurfaceHooked<QWidget> {
 public:
  explicit FormWidget(QWidget* owner) : SurfaceHooked<QWidget>(owner, Qt::Window) {}

  // Whether the widget may close (the form decides; the argument tells a close from outside the
  // program); whether a press on it moves the window; the widget got the focus.
  std::function<bool(bool)> closing;
  std::function<bool()> dragsWindow;
  std::function<void()> activated;

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (closing && closing(event->spontaneous())) event->accept();
    else event->ignore();
  }

  void changeEvent(QEvent* event) override {
    SurfaceHooked<QWidget>::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && activated) activated();
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (dragsWindow && dragsWindow() && event->button() == Qt::LeftButton && windowHandle()) {
      windowHandle()->startSystemMove();
      event->accept();
      return;
    }
    SurfaceHooked<QWidget>::mousePressEvent(event);
  }
};

Qt::WindowFlags flagsFor(int borderStyle, bool takesFocus) {
  Qt::WindowFlags flags = borderStyle == 0
                              ? Qt::Window | Qt::FramelessWindowHint
                              : Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                    Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                    Qt::WindowCloseButtonHint;
  if (!takesFocus) flags |= Qt::WindowDoesNotAcceptFocus;
  return flags;
}

constexpr Qt::WindowStates kCovering = Qt::WindowMaximized | Qt::WindowFullScreen;

// Moves a span [pos, pos + size) into [low, high) as far as it fits; where it does not, its start
// stays at low.
int keepWithin(int pos, int size, int low, int high) {
  if (pos + size > high) pos = high - size;
  return std::max(pos, low);
}

// The screen a rectangle's top-left corner lies on, else the widget's, else the primary one.
const QScreen* screenAt(const QWidget* w, QPoint corner) {
  if (const QScreen* s = QGuiApplication::screenAt(corner)) return s;
  if (const QScreen* s = w->screen()) return s;
  return QGuiApplication::primaryScreen();
}

}  // namespace

void setMainFormClosedAction(std::function<void()> action) { mainFormClosedAction() = std::move(action); }

void closeMainForm() {
  for (Form* f : allForms()) {
    if (f->isMainForm()) {
      f->close();
      return;
    }
  }
}

const std::vector<Form*>& allForms() {
  assertMainThread();
  return formList();
}

Form::Form(Form* owner) : SurfaceWindow(owner), owner_(owner) {
  // Forms decide themselves when the program ends (the main form's close), never Qt.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  auto* w = new FormWidget(widgetOf(owner));
  w->impl = d_.get();
  w->closing = [this](bool byPerson) { return closeRequested(byPerson); };
  w->dragsWindow = [this] { return dragByClient_; };
  w->activated = [this] {
    std::erase(focusOrder(), this);
    focusOrder().push_back(this);
  };
  w->setWindowFlags(flagsFor(borderStyle_, true));
  installBlockedCloseFilter();
  registerWindow(this, w);
  formList().push_back(this);
}

Form::~Form() {
  std::erase(formList(), this);
  std::erase(focusOrder(), this);
}

Form* Form::owner() const { return owner_; }

std::vector<Form*> Form::ownedForms() const {
  std::vector<Form*> out;
  for (Form* f : allForms())
    if (f->owner_ == this) out.push_back(f);
  return out;
}

void Form::setMainForm(bool main) { main_ = main; }
bool Form::isMainForm() const { return main_; }

void Form::setCaption(std::string_view utf8) { Window::setText(utf8); }
std::string Form::caption() const { return Window::text(); }

Window::Frame Form::frame() const {
  if (borderStyle_ == 0) return {};
  return {kFrameSide, kFrameTop, kFrameSide, kFrameSide};
}

Size Form::outerSize(Size client) const {
  const Frame f = frame();
  return {client.width + f.left + f.right, client.height + f.top + f.bottom};
}

void Form::placeClient(int x, int y, int width, int height) {
  QWidget* w = d_->qt();
  if (!w) return;
  // The frame goes inside the work area, so that no panel hides the caption.
  const Frame f = frame();
  const int outerWidth = width + f.left + f.right, outerHeight = height + f.top + f.bottom;
  const QRect area = screenAt(w, QPoint(x - f.left, y - f.top))->availableGeometry();
  x = keepWithin(x - f.left, outerWidth, area.left(), area.right() + 1) + f.left;
  y = keepWithin(y - f.top, outerHeight, area.top(), area.bottom() + 1) + f.top;
  // The client area goes inside the frame the outer rectangle counts, whatever frame the window
  // system draws; so positions read back as they were set.
  if (borderStyle_ != 0) {
    w->setFixedSize(width, height);
  } else {
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  w->setGeometry(x, y, width, height);
}

void Form::setBorderStyle(int style) {
  style = style == 0 ? 0 : 1;
  QWidget* w = d_->qt();
  if (style == borderStyle_ || !w) return;
  const int outerWidth = width(), outerHeight = height(), l = left(), t = top();
  const bool shown = w->isVisible();
  borderStyle_ = style;
  w->setWindowFlags(flagsFor(style, opacity_ > 0));
  setBounds(l, t, outerWidth, outerHeight);
  if (shown) w->show();
}

int Form::borderStyle() const { return borderStyle_; }

void Form::setIcon(std::string_view resourceName) {
  hasIcon_ = false;
  QWidget* w = d_->qt();
  if (!w) return;
  const std::span<const std::uint8_t> bytes = findResource(resourceName, kResourceIconGroup);
  QIcon icon;
  if (!bytes.empty()) {
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    do {
      const QImage image = reader.read();
      if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    } while (reader.jumpToNextImage());
  }
  hasIcon_ = !icon.isNull();
  w->setWindowIcon(icon);
}

bool Form::hasIcon() const { return hasIcon_; }

void Form::setInitialState(int state) { initialState_ = std::clamp(state, 0, 2); }

int Form::state() const {
  const QWidget* w = d_->qt();
  if (!w) return 0;
  const Qt::WindowStates s = w->windowState();
  if (s & Qt::WindowMinimized) return 1;
  if (s & kCovering) return 2;
  return 0;
}

void Form::setOpacity(int opacity) {
  const bool wasInView = inView();
  opacity_ = std::clamp(opacity, 0, 255);
  QWidget* w = d_->qt();
  if (!w) return;
  const bool hadFocus = w->isActiveWindow();
  w->setWindowOpacity(opacity_ / 255.0);
  // An empty shape hides the window also where nothing applies the opacity (no compositor);
  // a one-pixel shape outside the window is empty but, unlike an empty region, still a mask.
  if (opacity_ == 0) w->setMask(QRegion(-1, -1, 1, 1));
  else w->clearMask();
  // Nobody sees a form at opacity 0: Qt paints none of it (its surfaces are still drawn on and
  // read back) until it comes into view, when it is painted whole.
  w->setUpdatesEnabled(opacity_ > 0);
  applyFocusHint();
  if (!wasInView && inView()) {
    // Shown anew, as a window that opens: every window manager and compositor brings a window
    // that appears in front with the focus, where many refuse a program's own request to raise
    // one (a Wayland compositor's window manager for X programs among them).
    if (!owner_ || !owner_->inView()) {
      w->hide();
      w->show();
      // The form itself takes the keys: the key that showed it types nothing into a box.
      w->setFocus(Qt::ActiveWindowFocusReason);
    }
    raiseAndActivate();
  } else if (wasInView && !inView() && hadFocus) {
    handFocusBack();
  }
}

int Form::opacity() const { return opacity_; }

bool Form::inView() const {
  const QWidget* w = d_->qt();
  return opacity_ > 0 && w && w->isVisible() && !(w->windowState() & Qt::WindowMinimized);
}

void Form::applyFocusHint() {
  QWidget* w = d_->qt();
  if (!w) return;
  const Qt::WindowFlags flags = flagsFor(borderStyle_, opacity_ > 0);
  if (w->windowFlags() == flags) return;
  // Told to the native window as it is: setting the widget's flags would hide and remake it.
  w->overrideWindowFlags(flags);
  if (QWindow* native = w->windowHandle()) native->setFlags(flags);
}

void Form::handFocusBack() {
  const std::vector<Form*>& order = focusOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (*it == this || !(*it)->inView()) continue;
    if (QWidget* w = (*it)->d_->qt()) w->activateWindow();
    return;
  }
}

void Form::centerOnScreen() { setPosition((screenWidth() - width()) / 2, (screenHeight() - height()) / 2); }

void Form::setDragByClient(bool drag) { dragByClient_ = drag; }
bool Form::dragByClient() const { return dragByClient_; }

void Form::setVisible(bool visible) {
  d_->visible = visible;
  QWidget* w = d_->qt();
  if (!w) return;
  if (!visible) {
    w->hide();
    return;
  }
  const bool appearing = !w->isVisible();
  applyFocusHint();
  if (!shownOnce_) {
    shownOnce_ = true;
    switch (initialState_) {
      case 1: w->showMinimized(); return;
      case 2: maximizeShown(); break;
      default: w->show(); break;
    }
  } else {
    w->show();
  }
  if (appearing && inView()) raiseAndActivate();
}

void Form::maximizeShown() {
  QWidget* w = d_->qt();
  if (!w) return;
  if (!(w->windowState() & kCovering)) {
    const QRect g = w->geometry();
    normalPlace_ = {g.x(), g.y(), g.width(), g.height()};
    hasNormalPlace_ = true;
  }
  // A borderless form is the picture the audience looks at: it covers the screen, panels included.
  const bool fullScreen = borderStyle_ == 0;
  if (fullScreen) w->showFullScreen();
  else w->showMaximized();
  // A window manager places the window itself (and a request to move it would take the state off
  // again); without one the request changes nothing, so the form asks for the same place the
  // window manager would give it. Asked of the native window: the widget's own setGeometry would
  // take the state off again.
  if (windowManagerRuns()) return;
  const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  QWindow* native = w->windowHandle();
  if (!screen || !native) return;
  const QRect area = fullScreen ? screen->geometry() : screen->availableGeometry();
  if (w->geometry() != area) native->setGeometry(area);
}

void Form::raiseAndActivate() {
  QWidget* w = d_->qt();
  if (!w) return;
  w->raise();
  // Nobody can see where keys would go in a transparent form; an owned form that comes up beside
  // its owner leaves the focus with the owner, where the person's attention is.
  if (opacity_ == 0 || (owner_ && owner_->inView())) return;
  // A form that comes up has the focus itself, not its first box: the key that showed it (a digit)
  // types nothing into a box the person did not choose.
  if (!w->focusWidget()) w->setFocus(Qt::ActiveWindowFocusReason);
  w->activateWindow();
}

void Form::showNormal() {
  d_->visible = true;
  shownOnce_ = true;
  QWidget* w = d_->qt();
  if (!w) return;
  const bool wasMaximized = (w->windowState() & kCovering) != 0;
  w->showNormal();
  // Without a window manager the window keeps the maximised place; put it back where it was.
  if (wasMaximized && hasNormalPlace_) {
    const QRect normal(normalPlace_.x, normalPlace_.y, normalPlace_.width, normalPlace_.height);
    if (w->geometry() != normal) w->setGeometry(normal);
  }
}

void Form::showMaximized() {
  d_->visible = true;
  shownOnce_ = true;
  maximizeShown();
}

void Form::setCloseHandler(std::function<bool()> handler) { closeHandler_ = std::move(handler); }

bool Form::closeRequested(bool byPerson) {
  // A copy: the handler may replace itself.
  const std::function<bool()> handler = closeHandler_;
  if (handler && !handler()) return false;
  if (!main_) {
    // Every other form is kept: hidden, ready to be shown again.
    setVisible(false);
    // Once the event that closed this one is over, as a close of the main form by the person.
    if (closesProgram_ && byPerson) postToMain([] { closeMainForm(); });
    return false;
  }
  d_->visible = false;
  if (mainFormClosedAction()) mainFormClosedAction()();
  return true;
}

void Form::close() {
  if (QWidget* w = d_->qt()) w->close();
}

void Form::closeByPerson() {
  QWidget* w = d_->qt();
  if (w && closeRequested(true)) w->hide();
}

void Form::setClosesProgram(bool closes) { closesProgram_ = closes; }
bool Form::closesProgram() const { return closesProgram_; }

void Form::createNative() {
  if (QWidget* w = d_->qt()) w->winId();
}

}  // namespace platform
