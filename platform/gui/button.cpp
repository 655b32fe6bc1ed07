#include <QFontMetrics>
#include <QPushButton>
#include <QStringList>

#include "platform/gfx/internal/qt_text.h"
#include "platform/gui/controls.h"
#include "platform/gui/internal/window_core.h"

namespace platform {
namespace {

using ButtonWidget = Hooked<QPushButton>;

// Breaks a caption into lines that fit `width` pixels, at blanks; a word longer than a line keeps
// a line of its own. Explicit line breaks stay.
QString wrapCaption(const QString& text, const QFontMetrics& fm, int width) {
  if (width <= 0) return text;
  QStringList out;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QString line;
    for (const QString& word : paragraph.split(QLatin1Char(' '))) {
      const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
      if (!line.isEmpty() && fm.horizontalAdvance(candidate) > width) {
        out << line;
        line = word;
      } else {
        line = candidate;
      }
    }
    out << line;
  }
  return out.join(QLatin1Char('\n'));
}

}  // namespace

Button::Button(Window* parent) : Window(parent) {
  auto* w = new ButtonWidget(widgetOf(parent));
  w->impl = d_.get();
  w->setAutoDefault(false);
  QObject::connect(w, &QPushButton::clicked, w, [d = d_.get()] {
    if (d->onClick) d->onClick();
  });
  registerWindow(this, w);
}

void Button::setText(std::string_view text) {
  // The kept copy is what is shown: text may view the copy being replaced (a new size wraps the
  // kept caption anew).
  d_->text = std::string(text);
  auto* w = d_->qtAs<QPushButton>();
  if (!w) return;
  // The space the style leaves for the caption: the button less its frame and margins.
  const int room = w->width() - 8;
  w->setText(wrapCaption(toQString(d_->text), QFontMetrics(w->font()), room));
}

std::string Button::shownText() const {
  auto* w = d_->qtAs<QPushButton>();
  return w ? toUtf8(w->text()) : std::string();
}

void Button::setDefault(bool isDefault) {
  if (auto* w = d_->qtAs<QPushButton>()) w->setDefault(isDefault);
}

void Button::setFlat(bool flat) {
  if (auto* w = d_->qtAs<QPushButton>()) w->setFlat(flat);
}

void Button::click() {
  if (auto* w = d_->qtAs<QPushButton>()) w->click();
}

void Button::clientResized() {
  Window::clientResized();
  setText(d_->text);
}

void Button::applyColors() { d_->setColorRoles({QPalette::Button}, {QPalette::ButtonText}, false); }

}  // namespace platform
