/*
 * Keeps every window and control in one registry and carries out the shared window operations on
 * the Qt widgets behind them. registerWindow links a Window to its widget and gives it a handle;
 * the handle functions at the end look the Window up and fall back to 0 or nullptr, or do nothing,
 * when it is gone. Setters store the program's value in Impl first and then push it to the widget,
 * so getters such as color() answer from Impl even without a widget. Size changes pass through
 * ensureSurface and layoutAligned, which keep the bitmap and the docked children in step with the
 * client area.
 */
#include "platform/window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <algorithm>
#include <map>

#include "platform/form.h"
#include "platform/keyboard.h"
#include "platform/tooltips.h"
#include "platform/window_impl.h"

namespace platform {
namespace {

// Handles are never reused, so a stale handle finds nothing.
struct Registry {
  // Starts at 1 because 0 means "no window" or the screen.
  Handle next = 1;
  // Ordered by handle, and handles only grow, so walking the map is walking in creation order;
  // allWindows and firstForm rely on that.
  std::map<Handle, Window*> byHandle;
  QHash<const QWidget*, Window*> byWidget;
};

Registry& registry() {
  static Registry r;
  return r;
}

QColor toQColor(Color c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
Color fromQColor(const QColor& c) { return MakeColor(c.red(), c.green(), c.blue()); }

// The remaining kinds are Qt controls that render themselves, so they get no bitmap and surface()
// gives nullptr for them.
bool isSurfaceKind(WindowKind kind) {
  return kind == WindowKind::Form || kind == WindowKind::Panel || kind == WindowKind::PictureBox ||
         kind == WindowKind::Child;
}

}  // namespace

// ---- Registry ---------------------------------------------------------------------------------

void registerWindow(Window* window, QWidget* widget) {
  // The kind must already be set by the constructor, since it decides hasSurface here and the
  // palette roles below. Until this call the handle is 0 and the widget is null, and most methods
  // then do nothing or return 0.
  Registry& r = registry();
  Window::Impl* d = window->impl();
  d->self = window;
  d->handle = r.next++;
  d->widget = widget;
  d->hasSurface = isSurfaceKind(d->kind);
  r.byHandle[d->handle] = window;
  r.byWidget.insert(widget, window);
  // Created hidden: a child shows only when its element says so.
  widget->setVisible(false);
  installKeyboardTracking();
  // Pushes the defaults held in Impl to the widget, which until now has Qt's own font and colours.
  d->applyFont();
  d->applyPalette();
}

// Must run while d->widget is still set, because the widget's address is the key of the second
// map.
void unregisterWindow(Window* window) {
  Registry& r = registry();
  Window::Impl* d = window->impl();
  r.byHandle.erase(d->handle);
  if (d->widget) r.byWidget.remove(d->widget.data());
}

// Matches the exact widget only; an inner widget of a control is not traced up to its owner.
Window* windowOfWidget(const QWidget* widget) { return registry().byWidget.value(widget, nullptr); }

// The list is a copy, so windows may be made or destroyed while a caller walks it, but a pointer
// to a destroyed one must not be used afterwards.
std::vector<Window*> allWindows() {
  std::vector<Window*> out;
  for (const auto& [handle, window] : registry().byHandle) out.push_back(window);
  return out;
}

Window* findWindow(Handle handle) {
  if (handle == 0) return nullptr;
  const auto& m = registry().byHandle;
  const auto it = m.find(handle);
  return it == m.end() ? nullptr : it->second;
}

// ---- Colours and fonts --------------------------------------------------------------------------

Color resolveColor(std::uint32_t programColor) {
  // A plain colour just loses its top byte. With the flag set only the low byte counts:
  // SystemColor(15) is 0x8000000F, index 15, the palette's button colour.
  if (!(programColor & kSystemColorFlag)) return programColor & 0x00FFFFFFu;
  const int index = static_cast<int>(programColor & 0xFF);
  if (index == 255) return 0;
  // Read anew on each call, so a changed application palette takes effect the next time a colour
  // is resolved.
  const QPalette pal = QGuiApplication::palette();
  switch (index) {
    case 5: return fromQColor(pal.color(QPalette::Base));
    case 8: return fromQColor(pal.color(QPalette::WindowText));
    case 13: return fromQColor(pal.color(QPalette::Highlight));
    case 14: return fromQColor(pal.color(QPalette::HighlightedText));
    case 15: return fromQColor(pal.color(QPalette::Button));
    case 16: return fromQColor(pal.color(QPalette::Dark));
    case 18: return fromQColor(pal.color(QPalette::ButtonText));
    case 20: return fromQColor(pal.color(QPalette::Light));
    case 23: return fromQColor(pal.color(QPalette::ToolTipText));
    case 24: return fromQColor(pal.color(QPalette::ToolTipBase));
    default: return fromQColor(pal.color(QPalette::Window));
  }
}

// The comparison is exact and case-sensitive: "arial" passes through unchanged.
std::string mapFontFamily(std::string_view name) {
  if (name == "MS Sans Serif" || name == "Arial") return "Liberation Sans";
  if (name == "Impact") return "Liberation Sans Narrow";
  if (name == "Courier New") return "Liberation Mono";
  if (name == "Tahoma") return "DejaVu Sans";
  if (name == "Times New Roman") return "Liberation Serif";
  return std::string(name);
}

bool mappedFontIsBold(std::string_view name) { return name == "Impact"; }

QFont toQFont(const WindowFont& font) {
  QFont f(QString::fromStdString(mapFontFamily(font.name)));
  // QFont accepts only sizes above 0, so zero and negative sizes become 8.
  f.setPointSize(font.pointSize > 0 ? font.pointSize : 8);
  // Impact comes out bold even when the style bits don't ask for it.
  f.setBold((font.style & kFontBold) || mappedFontIsBold(font.name));
  f.setItalic(font.style & kFontItalic);
  f.setUnderline(font.style & kFontUnderline);
  f.setStrikeOut(font.style & kFontStrikeOut);
  return f;
}


// ---- Impl ---------------------------------------------------------------------------------------

void Window::Impl::ensureSurface() {
  if (!hasSurface || !widget) return;
  const int w = widget->width(), h = widget->height();
  // A window without area holds no bitmap; the next non-zero size creates one and paints it.
  if (w <= 0 || h <= 0) {
    if (!surface.empty()) surface.clear();
    return;
  }
  // Leaving early at an unchanged size is what preserves drawing made directly on the surface.
  if (surface.width() == w && surface.height() == h) return;
  surface.create(w, h, PixelFormat::Device);
  paintOwn();
}

void Window::Impl::paintOwn() {
  if (!hasSurface || surface.empty()) return;
  // The callback replaces the background fill and gets the surface with whatever it holds, so it
  // has to cover what it wants gone.
  if (painter) {
    painter(surface);
    return;
  }
  fillRect(surface, Rect{0, 0, surface.width(), surface.height()}, resolveColor(color));
}

void Window::Impl::paintSurface(QWidget* on) {
  // Qt may ask for a paint before the surface has followed the widget's size, so it is brought up
  // to date first.
  ensureSurface();
  QImage view = imageView(surface);
  if (view.isNull()) return;
  QPainter p(on);
  p.drawImage(0, 0, view);
}

// Each docked child takes a strip off the remaining rectangle x, y, w, h, and Client gets the
// rest. In a 200x100 area, a Top child 20 high gets (0, 0, 200, 20), a Left child 50 wide then
// gets (0, 20, 50, 80), and Client gets (50, 20, 150, 80). The order of passes makes Top and
// Bottom span the full width. Among children on one side, the lowest in the stack lies outermost.
void Window::Impl::layoutAligned() {
  if (!widget) return;
  int x = 0, y = 0, w = widget->width(), h = widget->height();
  const std::vector<Window*> kids = self->children();
  for (Align pass : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
    for (Window* child : kids) {
      Impl* c = child->impl();
      // A hidden child takes up no space, judged by its own flag and not by whether the form is on
      // screen.
      if (c->align != pass || !c->visible || !c->widget) continue;
      const int cw = c->widget->width(), ch = c->widget->height();
      switch (pass) {
        // Geometry is set on the widget directly: setBounds on a docked child would call the
        // parent's layoutAligned again and recurse.
        case Align::Top: c->widget->setGeometry(x, y, w, ch); y += ch; h -= ch; break;
        case Align::Bottom: c->widget->setGeometry(x, y + h - ch, w, ch); h -= ch; break;
        case Align::Left: c->widget->setGeometry(x, y, cw, h); x += cw; w -= cw; break;
        case Align::Right: c->widget->setGeometry(x + w - cw, y, cw, h); w -= cw; break;
        // Nothing is subtracted here, so several Client children share the same rectangle.
        case Align::Client: c->widget->setGeometry(x, y, std::max(0, w), std::max(0, h)); break;
        case Align::None: break;
      }
      // Strips larger than the space left would make the rest negative; later children get zero
      // size instead.
      if (w < 0) w = 0;
      if (h < 0) h = 0;
    }
  }
}

// The kind is tested as well because borderStyle defaults to 1 for every window, controls
// included.
int Window::Impl::frameWidth() const {
  return kind == WindowKind::Form && borderStyle != 0 ? 2 * Form::kFrameSide : 0;
}

int Window::Impl::frameLeft() const { return kind == WindowKind::Form && borderStyle != 0 ? Form::kFrameSide : 0; }
int Window::Impl::frameTop() const { return kind == WindowKind::Form && borderStyle != 0 ? Form::kFrameTop : 0; }

// Differs from the width: the top edge counts kFrameTop, the bottom one kFrameSide.
int Window::Impl::frameHeight() const {
  return kind == WindowKind::Form && borderStyle != 0 ? Form::kFrameTop + Form::kFrameSide : 0;
}

// Each kind of widget draws its background and text from different palette roles, hence the cases.
// The text colour is part of the font, so a font change has to come through here too.
void Window::Impl::applyPalette() {
  if (!widget) return;
  QPalette pal = widget->palette();
  const QColor bg = toQColor(resolveColor(color));
  const QColor fg = toQColor(resolveColor(font.color));
  switch (kind) {
    case WindowKind::Button:
      pal.setColor(QPalette::Button, bg);
      pal.setColor(QPalette::ButtonText, fg);
      break;
    case WindowKind::Edit:
      pal.setColor(QPalette::Base, bg);
      pal.setColor(QPalette::Text, fg);
      break;
    case WindowKind::CheckBox:
    case WindowKind::RadioButton:
      // Qt paints these over their Button role.
      pal.setColor(QPalette::Button, bg);
      pal.setColor(QPalette::Window, bg);
      pal.setColor(QPalette::WindowText, fg);
      pal.setColor(QPalette::ButtonText, fg);
      break;
    default:
      pal.setColor(QPalette::Window, bg);
      pal.setColor(QPalette::WindowText, fg);
      pal.setColor(QPalette::ButtonText, fg);
      break;
  }
  widget->setPalette(pal);
  // Without this, Qt lets the parent show through behind these kinds and their background colour
  // would not appear.
  if (kind == WindowKind::Label || kind == WindowKind::CheckBox || kind == WindowKind::RadioButton)
    widget->setAutoFillBackground(true);
}

void Window::Impl::applyFont() {
  if (widget) widget->setFont(toQFont(font));
}

// ---- Window -------------------------------------------------------------------------------------

Window::Window(WindowKind kind, Window* parent) : d_(std::make_unique<Impl>()) {
  d_->kind = kind;
  d_->parent = parent;
}

// The order matters: the tooltip is dropped by handle, the registry entry by widget, and only then
// is the widget deleted. The QPointer is null if Qt has already deleted the widget along with its
// parent, which prevents a second delete.
Window::~Window() {
  tooltips().removeTool(d_->handle);
  unregisterWindow(this);
  if (d_->widget) {
    QWidget* w = d_->widget.data();
    // Cleared before the delete so that anything reached while the widget goes down finds no
    // widget.
    d_->widget = nullptr;
    delete w;
  }
}

Handle Window::handle() const { return d_->handle; }
WindowKind Window::kind() const { return d_->kind; }
Window* Window::parent() const { return d_->parent; }

// Taken from the widget tree, not from stored parents, which gives the stacking order. Child
// widgets that are top-level windows of their own are left out, as are unregistered ones.
std::vector<Window*> Window::children() const {
  std::vector<Window*> out;
  if (!d_->widget) return out;
  for (QObject* o : d_->widget->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow()) continue;
    if (Window* win = windowOfWidget(w)) out.push_back(win);
  }
  return out;
}

void Window::setBounds(int left, int top, int width, int height) {
  QWidget* w = d_->widget;
  if (!w) return;
  width = std::max(0, width);
  height = std::max(0, height);
  if (d_->kind == WindowKind::Form) {
    const int cw = std::max(0, width - d_->frameWidth()), ch = std::max(0, height - d_->frameHeight());
    // The client area goes inside the frame the outer rectangle counts, whatever frame the
    // window system draws; so positions read back as they were set.
    if (d_->borderStyle != 0) w->setFixedSize(cw, ch);
    else {
      // An earlier bordered state may have pinned the size with setFixedSize; unless the limits
      // are lifted, setGeometry would be held to the old size.
      w->setMinimumSize(0, 0);
      w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    w->setGeometry(left + d_->frameLeft(), top + d_->frameTop(), cw, ch);
  } else {
    w->setGeometry(left, top, width, height);
  }
  // Qt holds back the resize event of a hidden widget until it is shown, so surface and children
  // are updated here as well.
  d_->ensureSurface();
  d_->layoutAligned();
  // Docking has the last word: a Top child keeps only the height asked for, and its position and
  // width are set again.
  if (d_->align != Align::None && d_->parent) d_->parent->impl()->layoutAligned();
  // setText is virtual, so handing the stored caption back lets a button fit it to the new size.
  if (d_->kind == WindowKind::Button) setText(d_->caption);
}

// Works on the outer size: width() adds the frame that setBounds subtracts, so moving a form does
// not change its size.
void Window::setPosition(int left, int top) { setBounds(left, top, width(), height()); }
void Window::setSize(int width, int height) { setBounds(left(), top(), width, height); }

// Undoes the frame offset setBounds added, so a form reads back the left it was given.
int Window::left() const {
  if (!d_->widget) return 0;
  return d_->kind == WindowKind::Form ? d_->widget->geometry().x() - d_->frameLeft() : d_->widget->x();
}

int Window::top() const {
  if (!d_->widget) return 0;
  return d_->kind == WindowKind::Form ? d_->widget->geometry().y() - d_->frameTop() : d_->widget->y();
}
int Window::width() const { return d_->widget ? d_->widget->width() + d_->frameWidth() : 0; }
int Window::height() const { return d_->widget ? d_->widget->height() + d_->frameHeight() : 0; }
int Window::clientWidth() const { return d_->widget ? d_->widget->width() : 0; }
int Window::clientHeight() const { return d_->widget ? d_->widget->height() : 0; }

// With Align::None the window stays where it is, and its docked siblings close the gap.
void Window::setAlign(Align align) {
  d_->align = align;
  if (d_->parent) d_->parent->impl()->layoutAligned();
}

Align Window::align() const { return d_->align; }

void Window::setVisible(bool visible) {
  // Set before the layout below, which reads this flag to decide whether the window takes up
  // space.
  d_->visible = visible;
  if (d_->widget) d_->widget->setVisible(visible);
  if (d_->align != Align::None && d_->parent) d_->parent->impl()->layoutAligned();
}

bool Window::isVisible() const { return d_->visible; }

void Window::setEnabled(bool enabled) {
  d_->enabled = enabled;
  if (d_->widget) d_->widget->setEnabled(enabled);
}

bool Window::isEnabled() const { return d_->enabled; }

// The colour is stored unresolved, so a system colour stays one. On a window with a surface the
// repaint also discards what was drawn directly.
void Window::setColor(std::uint32_t color) {
  d_->color = color;
  d_->applyPalette();
  if (d_->hasSurface) repaint();
}

std::uint32_t Window::color() const { return d_->color; }

void Window::setFont(const WindowFont& font) {
  d_->font = font;
  d_->applyFont();
  d_->applyPalette();
  if (d_->hasSurface) repaint();
}

const WindowFont& Window::font() const { return d_->font; }

void Window::setText(std::string_view utf8) {
  // The copy is made before the assignment because utf8 may view caption itself, as in the call
  // from setBounds.
  d_->caption = std::string(utf8);
  if (d_->widget) d_->widget->setWindowTitle(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string Window::text() const { return d_->caption; }

void Window::setSunkenEdge(bool sunken) {
  // Labels are QFrames and take the second branch. Panels are too but are excluded, as their
  // widget paints nothing but the surface.
  if (auto* edit = qobject_cast<QLineEdit*>(d_->widget.data())) edit->setFrame(sunken);
  else if (auto* frame = qobject_cast<QFrame*>(d_->widget.data()); frame && d_->kind != WindowKind::Panel)
    frame->setFrameStyle(sunken ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
}

void Window::setOnDoubleClick(std::function<void(int)> handler) { d_->onDoubleClick = std::move(handler); }
void Window::setOnClick(std::function<void()> handler) { d_->onClick = std::move(handler); }

std::uintptr_t Window::nativeId() {
  if (!d_->widget) return 0;
  // Calling winId() on a child would turn it into a native window; effectiveWinId() gives the id
  // of the nearest native ancestor instead.
  return static_cast<std::uintptr_t>(d_->widget->isWindow() ? d_->widget->winId() : d_->widget->effectiveWinId());
}

// The bitmap belongs to the window and may be empty when the client area has no size.
Bitmap* Window::surface() {
  if (!d_->hasSurface) return nullptr;
  d_->ensureSurface();
  return &d_->surface;
}

// An empty function brings back the background fill.
void Window::setPainter(std::function<void(Bitmap&)> painter) {
  d_->painter = std::move(painter);
  repaint();
}

void Window::repaint() {
  if (d_->hasSurface && d_->widget) {
    // Compared before ensureSurface, which would make the sizes equal; otherwise the painter would
    // run twice after a size change.
    const bool sized = d_->surface.width() == d_->widget->width() && d_->surface.height() == d_->widget->height();
    d_->ensureSurface();  // a new surface paints itself
    if (sized) d_->paintOwn();
  }
  update();
}

void Window::update() {
  if (d_->widget) d_->widget->update();
}

// ---- Handle operations --------------------------------------------------------------------------

Bitmap* windowSurface(Handle handle) {
  Window* w = findWindow(handle);
  return w ? w->surface() : nullptr;
}

void updateWindow(Handle handle) {
  if (Window* w = findWindow(handle)) w->update();
}

int windowClientWidth(Handle handle) {
  Window* w = findWindow(handle);
  return w ? w->clientWidth() : 0;
}

int windowClientHeight(Handle handle) {
  Window* w = findWindow(handle);
  return w ? w->clientHeight() : 0;
}

Handle activeWindow() {
  QWidget* active = QApplication::activeWindow();
  // The active window may be one that was never registered, such as a plain Qt dialog; the result
  // is then 0.
  Window* w = active ? windowOfWidget(active) : nullptr;
  return w ? w->handle() : 0;
}

Handle firstForm() {
  for (const auto& [handle, window] : registry().byHandle)
    if (window->kind() == WindowKind::Form) return handle;
  return 0;
}

void activateWindow(Handle handle) {
  Window* w = findWindow(handle);
  if (!w || !w->impl()->widget) return;
  // For a control's handle this is the top-level window that contains it.
  QWidget* top = w->impl()->widget->window();
  top->raise();
  top->activateWindow();
}

void showWindowNormal(Handle handle) {
  Window* w = findWindow(handle);
  if (!w) return;
  if (auto* form = dynamic_cast<Form*>(w)) form->showNormal();
  else w->setVisible(true);
}

void showWindowMaximized(Handle handle) {
  Window* w = findWindow(handle);
  if (!w) return;
  if (auto* form = dynamic_cast<Form*>(w)) form->showMaximized();
  else w->setVisible(true);
}

int screenWidth() {
  const QScreen* s = QGuiApplication::primaryScreen();
  // The full screen area, including parts taken by desktop panels; 0 when no screen is connected.
  return s ? s->geometry().width() : 0;
}

int screenHeight() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 0;
}

}  // namespace platform
