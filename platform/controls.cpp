/*
 * Builds the controls and surface windows on top of Qt widgets. Each constructor creates its
 * widget under the parent's widget, points it at the window's Impl and hands it to registerWindow.
 * The Impl holds what the two sides share: captions, handlers and panel settings. Signal
 * connections look the handler up in the Impl when they fire, so a handler may be set or replaced
 * after construction. Methods that use the widget check for null first, so they do nothing or
 * return an empty value without one. Panel has no Qt content and draws itself through a painter
 * callback.
 */
#include "platform/controls.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QStringList>
#include <algorithm>

#include "platform/window_impl.h"

namespace platform {
namespace {

// A null window gives a null Qt parent, which makes the new widget a top-level one.
QWidget* widgetOf(Window* w) { return w ? w->impl()->widget.data() : nullptr; }
// The size is passed along because a string_view need not end in a zero byte.
QString qs(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
std::string utf8(const QString& s) { return s.toStdString(); }

// The cast is unchecked: W must be the class, or a base class, of the widget this window's
// constructor made. A null widget stays null, which is what callers test for.
template <class W>
W* widgetAs(const Window::Impl* d) {
  return static_cast<W*>(d->widget.data());
}

// Breaks a caption into lines that fit `width` pixels, at blanks; a word longer than a line keeps
// a line of its own. Explicit line breaks stay.
QString wrapCaption(const QString& text, const QFontMetrics& fm, int width) {
  // A button that has no usable width yet keeps its caption unwrapped.
  if (width <= 0) return text;
  QStringList out;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QString line;
    // Splitting keeps empty words, so double blanks inside a line survive, but blanks at the start
    // of a line are dropped because an empty line simply takes the next word.
    for (const QString& word : paragraph.split(QLatin1Char(' '))) {
      const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
      // The test for an empty line lets an overlong word stand alone instead of putting an empty
      // line before it. With room for "Save all" but not "Save all files", the result is "Save
      // all" and then "files".
      if (!line.isEmpty() && fm.horizontalAdvance(candidate) > width) {
        out << line;
        line = word;
      } else {
        line = candidate;
      }
    }
    // Puts out the last line of the paragraph even when it is empty, so blank lines in the caption
    // stay.
    out << line;
  }
  return out.join(QLatin1Char('\n'));
}

// One pixel-wide rings of a bevel, outermost first: the right column and bottom row of each ring
// take `lowerRight`, the rest `upperLeft`. Returns the rectangle inside the bevel.
Rect drawBevel(Bitmap& s, Rect r, int width, Color upperLeft, Color lowerRight) {
  // Stops early when the rectangle is used up. The size returned can then be negative: a width of
  // 1 becomes -1 after one ring, so callers must check it before drawing inside.
  for (int i = 0; i < width && r.width > 0 && r.height > 0; ++i) {
    fillRect(s, Rect{r.x, r.y, r.width, 1}, upperLeft);
    fillRect(s, Rect{r.x, r.y, 1, r.height}, upperLeft);
    // Drawn after the upper-left edges so that the shared top-right and bottom-left corners end up
    // in the lower-right colour.
    fillRect(s, Rect{r.x + r.width - 1, r.y, 1, r.height}, lowerRight);
    fillRect(s, Rect{r.x, r.y + r.height - 1, r.width, 1}, lowerRight);
    r = Rect{r.x + 1, r.y + 1, r.width - 2, r.height - 2};
  }
  return r;
}

}  // namespace

// ---- Label ----------------------------------------------------------------------------------------

Label::Label(Window* parent) : Window(WindowKind::Label, parent) {
  auto* w = new LabelWidget(widgetOf(parent));
  w->impl = d_.get();
  w->clickOnRelease = true;
  w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Plain text keeps Qt from reading markup in a caption; tags show as typed.
  w->setTextFormat(Qt::PlainText);
  registerWindow(this, w);
}

void Label::setText(std::string_view text) {
  d_->caption = std::string(text);
  auto* w = widgetAs<QLabel>(d_.get());
  if (!w) return;
  w->setText(qs(text));
  // Must follow the widget's setText, since the new size is measured from the text it holds.
  if (d_->autoSize) w->adjustSize();
}

// Switching it off leaves the present size; switching it on fits the label at once.
void Label::setAutoSize(bool autoSize) {
  d_->autoSize = autoSize;
  if (autoSize && d_->widget) d_->widget->adjustSize();
}

// ---- Button ---------------------------------------------------------------------------------------

Button::Button(Window* parent) : Window(WindowKind::Button, parent) {
  auto* w = new ButtonWidget(widgetOf(parent));
  w->impl = d_.get();
  // Inside a dialog Qt makes push buttons auto-default, so Enter could press whichever has the
  // focus. With this off, setDefault decides.
  w->setAutoDefault(false);
  QObject::connect(w, &QPushButton::clicked, w, [d = d_.get()] {
    if (d->onClick) d->onClick();
  });
  registerWindow(this, w);
}

// The caption is stored unwrapped and only the widget gets the line breaks, so wrapping again
// starts from the original text. The width used is the one at the time of the call.
void Button::setText(std::string_view text) {
  d_->caption = std::string(text);
  auto* w = widgetAs<QPushButton>(d_.get());
  if (!w) return;
  // The space the style leaves for the caption: the button less its frame and margins.
  const int room = w->width() - 8;
  // A button 80 pixels wide wraps at 72; at 8 or less there is no room and wrapCaption leaves the
  // text alone.
  w->setText(wrapCaption(qs(text), QFontMetrics(w->font()), room));
}

std::string Button::text() const { return d_->caption; }

std::string Button::shownText() const {
  auto* w = widgetAs<QPushButton>(d_.get());
  return w ? utf8(w->text()) : std::string();
}

void Button::setDefault(bool isDefault) {
  if (auto* w = widgetAs<QPushButton>(d_.get())) w->setDefault(isDefault);
}

void Button::setFlat(bool flat) {
  if (auto* w = widgetAs<QPushButton>(d_.get())) w->setFlat(flat);
}

void Button::click() {
  if (auto* w = widgetAs<QPushButton>(d_.get())) w->click();
}

// ---- Edit -----------------------------------------------------------------------------------------

void EditWidget::keyPressEvent(QKeyEvent* event) {
  if (impl && impl->onKey) {
    const int vk = virtualKeyOf(event->key(), event->modifiers());
    // A key without a virtual-key code skips the handler. A key the handler consumes never reaches
    // QLineEdit, so it neither types nor moves the caret.
    if (vk != 0 && impl->onKey(vk)) {
      event->accept();
      return;
    }
  }
  QLineEdit::keyPressEvent(event);
}

Edit::Edit(Window* parent) : Window(WindowKind::Edit, parent) {
  auto* w = new EditWidget(widgetOf(parent));
  w->impl = d_.get();
  // textChanged also fires for changes made by the program, unlike textEdited, so setText reaches
  // the handler too. Setting the text already shown fires nothing.
  QObject::connect(w, &QLineEdit::textChanged, w, [d = d_.get()] {
    if (!d->silent && d->onChange) d->onChange();
  });
  registerWindow(this, w);
}

void Edit::setText(std::string_view text) {
  if (auto* w = widgetAs<QLineEdit>(d_.get())) w->setText(qs(text));
}

std::string Edit::text() const {
  auto* w = widgetAs<QLineEdit>(d_.get());
  return w ? utf8(w->text()) : std::string();
}

// Works because textChanged is delivered during setText, while the flag is still up. The earlier
// value is put back rather than false, so a call made while the box is already silent does not end
// that silence.
void Edit::setTextSilently(std::string_view text) {
  const bool was = d_->silent;
  d_->silent = true;
  setText(text);
  d_->silent = was;
}

// Counted in QString's UTF-16 units, not in bytes of the UTF-8 that text() returns.
int Edit::caretPosition() const {
  auto* w = widgetAs<QLineEdit>(d_.get());
  return w ? w->cursorPosition() : 0;
}

void Edit::setCaretPosition(int position) {
  if (auto* w = widgetAs<QLineEdit>(d_.get())) w->setCursorPosition(position);
}

void Edit::setTextAlign(TextAlign align) {
  auto* w = widgetAs<QLineEdit>(d_.get());
  if (!w) return;
  switch (align) {
    case TextAlign::Left: w->setAlignment(Qt::AlignLeft | Qt::AlignVCenter); break;
    case TextAlign::Right: w->setAlignment(Qt::AlignRight | Qt::AlignVCenter); break;
    case TextAlign::Center: w->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter); break;
  }
}

void Edit::setMaxLength(int length) {
  // Qt's own limit stands for "no limit of the program's".
  if (auto* w = widgetAs<QLineEdit>(d_.get())) w->setMaxLength(length > 0 ? length : 32767);
}

// Changes only what is displayed; text() still returns the real characters.
void Edit::setPassword(bool password) {
  if (auto* w = widgetAs<QLineEdit>(d_.get())) w->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
}

void Edit::setReadOnly(bool readOnly) {
  if (auto* w = widgetAs<QLineEdit>(d_.get())) w->setReadOnly(readOnly);
}

void Edit::setOnChange(std::function<void()> handler) { d_->onChange = std::move(handler); }
void Edit::setOnKey(std::function<bool(int)> handler) { d_->onKey = std::move(handler); }

// ---- CheckBox -------------------------------------------------------------------------------------

CheckBox::CheckBox(Window* parent) : Window(WindowKind::CheckBox, parent) {
  auto* w = new CheckWidget(widgetOf(parent));
  w->impl = d_.get();
  // clicked, not toggled: setChecked changes the mark without running the handler, while a user's
  // click or click() runs it after the change.
  QObject::connect(w, &QCheckBox::clicked, w, [d = d_.get()] {
    if (d->onClick) d->onClick();
  });
  registerWindow(this, w);
}

void CheckBox::setText(std::string_view text) {
  d_->caption = std::string(text);
  if (auto* w = widgetAs<QCheckBox>(d_.get())) w->setText(qs(text));
}

std::string CheckBox::text() const { return d_->caption; }

void CheckBox::setChecked(bool checked) {
  if (auto* w = widgetAs<QCheckBox>(d_.get())) w->setChecked(checked);
}

bool CheckBox::isChecked() const {
  auto* w = widgetAs<QCheckBox>(d_.get());
  return w && w->isChecked();
}

void CheckBox::setFlat(bool) {
  // Qt's check boxes have no raised look to switch off; every box here is drawn flat.
}

// Goes through Qt's own click, so a disabled box ignores it.
void CheckBox::click() {
  if (auto* w = widgetAs<QCheckBox>(d_.get())) w->click();
}

// ---- RadioButton ----------------------------------------------------------------------------------

RadioButton::RadioButton(Window* parent) : Window(WindowKind::RadioButton, parent) {
  auto* w = new RadioWidget(widgetOf(parent));
  w->impl = d_.get();
  // Qt's auto-exclusive radio buttons form one group per parent widget.
  w->setAutoExclusive(true);
  // Runs for the button that was clicked, even if it was already selected; buttons cleared by the
  // group get no call.
  QObject::connect(w, &QRadioButton::clicked, w, [d = d_.get()] {
    if (d->onClick) d->onClick();
  });
  registerWindow(this, w);
}

void RadioButton::setText(std::string_view text) {
  d_->caption = std::string(text);
  if (auto* w = widgetAs<QRadioButton>(d_.get())) w->setText(qs(text));
}

std::string RadioButton::text() const { return d_->caption; }

// Within a group of two or more, Qt ignores false for the selected button; select another one to
// clear it.
void RadioButton::setChecked(bool checked) {
  if (auto* w = widgetAs<QRadioButton>(d_.get())) w->setChecked(checked);
}

bool RadioButton::isChecked() const {
  auto* w = widgetAs<QRadioButton>(d_.get());
  return w && w->isChecked();
}

void RadioButton::click() {
  if (auto* w = widgetAs<QRadioButton>(d_.get())) w->click();
}

// ---- Panel ----------------------------------------------------------------------------------------

Panel::Panel(Window* parent) : Window(WindowKind::Panel, parent) {
  auto* w = new PanelWidget(widgetOf(parent));
  w->impl = d_.get();
  w->clickOnRelease = true;
  w->setFrameStyle(QFrame::NoFrame);
  registerWindow(this, w);
  // Runs at each paint and reads the Impl afresh, so changed colours, bevels and caption need only
  // a repaint. On a 100 by 50 surface with both bevels 1 wide and a border of 3, r goes from 98 by
  // 48 at (1,1) to 92 by 42 at (4,4) and ends as 90 by 40 at (5,5), where the caption is centred.
  setPainter([d = d_.get()](Bitmap& s) {
    const Color face = resolveColor(d->color);
    const Color dark = resolveColor(SystemColor(16));
    const Color light = resolveColor(SystemColor(20));
    fillRect(s, Rect{0, 0, s.width(), s.height()}, face);
    Rect r{0, 0, s.width(), s.height()};
    // Shrinks r as a side effect, so the calls must run from the outside in. For Bevel::None r
    // stays as it is.
    auto bevel = [&](int kind) {
      if (kind == static_cast<int>(Bevel::Lowered)) r = drawBevel(s, r, d->bevelWidth, dark, light);
      else if (kind == static_cast<int>(Bevel::Raised)) r = drawBevel(s, r, d->bevelWidth, light, dark);
    };
    bevel(d->bevelOuter);
    r = Rect{r.x + d->borderWidth, r.y + d->borderWidth, r.width - 2 * d->borderWidth, r.height - 2 * d->borderWidth};
    bevel(d->bevelInner);
    // Borders wider than the panel leave r empty or negative, and then no caption is drawn.
    if (!d->caption.empty() && r.width > 0 && r.height > 0) {
      FontSpec font;
      font.family = mapFontFamily(d->font.name);
      font.pointSize = d->font.pointSize;
      font.bold = (d->font.style & kFontBold) || mappedFontIsBold(d->font.name);
      font.italic = d->font.style & kFontItalic;
      font.underline = d->font.style & kFontUnderline;
      font.strikeOut = d->font.style & kFontStrikeOut;
      drawText(s, r, d->caption, font, resolveColor(d->font.color), HAlign::Center, VAlign::Center);
    }
  });
}

void Panel::setBevels(Bevel outer, int borderWidth, Bevel inner, int bevelWidth) {
  d_->bevelOuter = static_cast<int>(outer);
  // A negative border would grow the rectangle beyond the outer bevel instead of shrinking it.
  d_->borderWidth = std::max(0, borderWidth);
  d_->bevelInner = static_cast<int>(inner);
  d_->bevelWidth = std::max(0, bevelWidth);
  repaint();
}

void Panel::setText(std::string_view text) {
  d_->caption = std::string(text);
  // No Qt widget holds this caption; it appears only when the painter runs again.
  repaint();
}

// ---- Surface windows ------------------------------------------------------------------------------

PictureBox::PictureBox(Window* parent) : Window(WindowKind::PictureBox, parent) {
  auto* w = new SurfaceWidget(widgetOf(parent));
  w->impl = d_.get();
  w->clickOnRelease = true;
  registerWindow(this, w);
}

// Uses the same widget class as PictureBox but leaves clickOnRelease untouched.
ChildWindow::ChildWindow(Window* parent) : Window(WindowKind::Child, parent) {
  auto* w = new SurfaceWidget(widgetOf(parent));
  w->impl = d_.get();
  registerWindow(this, w);
}

}  // namespace platform
