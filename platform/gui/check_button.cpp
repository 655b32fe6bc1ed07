#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>

#include "platform/gfx/internal/qt_text.h"
#include "platform/gui/controls.h"
#include "platform/gui/internal/window_core.h"

namespace platform {
namespace {

// Makes the widget of a check box or radio button; `clicked` reaches the window's click handler.
template <class W>
W* makeCheckWidget(Window::Impl* d, Window* parent) {
  auto* w = new Hooked<W>(widgetOf(parent));
  w->impl = d;
  QObject::connect(w, &QAbstractButton::clicked, w, [d] {
    if (d->onClick) d->onClick();
  });
  return w;
}

}  // namespace

CheckButton::CheckButton(Window* parent) : Window(parent) {}

void CheckButton::setText(std::string_view text) {
  d_->text = std::string(text);
  if (auto* w = d_->qtAs<QAbstractButton>()) w->setText(toQString(text));
}

void CheckButton::setChecked(bool checked) {
  if (auto* w = d_->qtAs<QAbstractButton>()) w->setChecked(checked);
}

bool CheckButton::isChecked() const {
  auto* w = d_->qtAs<QAbstractButton>();
  return w && w->isChecked();
}

void CheckButton::click() {
  if (auto* w = d_->qtAs<QAbstractButton>()) w->click();
}

void CheckButton::applyColors() {
  // Qt paints these over their Button role.
  d_->setColorRoles({QPalette::Button, QPalette::Window}, {QPalette::WindowText, QPalette::ButtonText}, true);
}

CheckBox::CheckBox(Window* parent) : CheckButton(parent) {
  registerWindow(this, makeCheckWidget<QCheckBox>(d_.get(), parent));
}

void CheckBox::setFlat(bool) {
  // Qt's check boxes have no raised look to switch off; every box here is drawn flat.
}

RadioButton::RadioButton(Window* parent) : CheckButton(parent) {
  QRadioButton* w = makeCheckWidget<QRadioButton>(d_.get(), parent);
  // Qt's auto-exclusive radio buttons form one group per parent widget.
  w->setAutoExclusive(true);
  registerWindow(this, w);
}

}  // namespace platform
