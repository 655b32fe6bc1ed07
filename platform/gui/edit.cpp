#include <QKeyEvent>
#include <QLineEdit>

#include "platform/gfx/internal/qt_text.h"
#include "platform/gui/controls.h"
#include "platform/gui/internal/keyboard_qt.h"
#include "platform/gui/internal/window_core.h"

namespace platform {
namespace {

// Hands the keys pressed in the box to the edit first.
class EditWidget : public Hooked<QLineEdit> {
 public:
  using Hooked<QLineEdit>::Hooked;
  std::function<bool(int vk)> onKey;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const int vk = virtualKeyOf(*event);
    if (vk != 0 && onKey && onKey(vk)) {
      event->accept();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
};

}  // namespace

Edit::Edit(Window* parent) : Window(parent) {
  auto* w = new EditWidget(widgetOf(parent));
  w->impl = d_.get();
  w->onKey = [this](int vk) { return onKey_ && onKey_(vk); };
  QObject::connect(w, &QLineEdit::textChanged, w, [this] {
    if (!silent_ && onChange_) onChange_();
  });
  registerWindow(this, w);
}

void Edit::setText(std::string_view text) {
  if (auto* w = d_->qtAs<QLineEdit>()) w->setText(toQString(text));
}

std::string Edit::text() const {
  auto* w = d_->qtAs<QLineEdit>();
  return w ? toUtf8(w->text()) : std::string();
}

void Edit::setTextSilently(std::string_view text) {
  const bool was = silent_;
  silent_ = true;
  setText(text);
  silent_ = was;
}

int Edit::caretPosition() const {
  auto* w = d_->qtAs<QLineEdit>();
  return w ? w->cursorPosition() : 0;
}

void Edit::setCaretPosition(int position) {
  if (auto* w = d_->qtAs<QLineEdit>()) w->setCursorPosition(position);
}

void Edit::setTextAlign(TextAlign align) {
  auto* w = d_->qtAs<QLineEdit>();
  if (!w) return;
  switch (align) {
    case TextAlign::Left: w->setAlignment(Qt::AlignLeft | Qt::AlignVCenter); break;
    case TextAlign::Right: w->setAlignment(Qt::AlignRight | Qt::AlignVCenter); break;
    case TextAlign::Center: w->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter); break;
  }
}

void Edit::setMaxLength(int length) {
  // Qt's own limit stands for "no limit of the program's".
  if (auto* w = d_->qtAs<QLineEdit>()) w->setMaxLength(length > 0 ? length : 32767);
}

void Edit::setPassword(bool password) {
  if (auto* w = d_->qtAs<QLineEdit>()) w->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
}

void Edit::setReadOnly(bool readOnly) {
  if (auto* w = d_->qtAs<QLineEdit>()) w->setReadOnly(readOnly);
}

void Edit::setOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }
void Edit::setOnKey(std::function<bool(int)> handler) { onKey_ = std::move(handler); }

void Edit::setSunkenEdge(bool sunken) {
  if (auto* w = d_->qtAs<QLineEdit>()) w->setFrame(sunken);
}

void Edit::applyColors() { d_->setColorRoles({QPalette::Base}, {QPalette::Text}, false); }

}  // namespace platform
