/*
 * Holds what the window elements share: the parent, the owned platform control and the common
 * properties. Derived classes create control_ in their constructor or in setup, then call
 * applyBase to push the properties into it. Until a control exists, the setters here do nothing
 * and the getters give 0.
 */
#include "elements/window/THIWin.h"

#include "elements/window/THIHintManager.h"

THIWin::THIWin(platform::Window* parent) : parent_(parent) {}

THIWin::~THIWin() = default;

platform::WindowFont THIWin::windowFont() const {
  // ParentFont wins over the element's own Font, but only when there is a parent to take it from.
  if (ParentFont && parent_) return parent_->font();
  platform::WindowFont f;
  f.name = Font.Name;
  f.pointSize = Font.Size;
  f.style = Font.Style;
  f.color = Font.Color;
  f.charSet = Font.CharSet;
  return f;
}

// Derived set-ups pass false to keep the control hidden while they finish configuring it, and set
// the final visibility themselves.
void THIWin::applyBase(bool visible) {
  platform::Window* w = control_.get();
  if (!w) return;
  w->setColor(Color);
  w->setBounds(Left, Top, FWidth, FHeight);
  // An EdgeStyle other than 0 or 1 leaves the control's own edge as it is.
  if (EdgeStyle == 0) w->setSunkenEdge(true);
  else if (EdgeStyle == 1) w->setSunkenEdge(false);
  w->setEnabled(Enabled != 0);
  w->setFont(windowFont());
  // An Align above 5 is treated as 0.
  w->setAlign(static_cast<platform::Align>(Align <= 5 ? Align : 0));
  w->setOnDoubleClick([this](int button) { FireInteger(onDoubleClick, button); });
  w->setVisible(visible);
}

void THIWin::setup() { applyBase(Visible != 0); }

void THIWin::setupHint(THIHintManager* manager) {
  // Needs the control to exist, so it must run after the control is created; a null manager means
  // the shared one.
  if (!control_ || Hint.empty()) return;
  (manager ? *manager : THIHintManager::shared()).addTool(*control_, Hint);
}

void THIWin::setupSecondWindow(TElement*) {}

void THIWin::doSetVisible(TData& value, std::uint16_t) {
  if (control_) control_->setVisible(IsTrue(value));
}

void THIWin::doSetLeft(TData& value, std::uint16_t) {
  if (control_) control_->setPosition(ToInteger(value), control_->top());
}

void THIWin::doSetWidth(TData& value, std::uint16_t) {
  // Width and height are set together, so the current height is read back and passed along
  // unchanged.
  if (control_) control_->setSize(ToInteger(value), control_->height());
}

void THIWin::doSetHeight(TData& value, std::uint16_t) {
  if (control_) control_->setSize(control_->width(), ToInteger(value));
}

void THIWin::Handle(TData& dest, std::uint16_t) { dest = IntData(control_ ? control_->handle() : 0); }
void THIWin::Width(TData& dest, std::uint16_t) { dest = IntData(control_ ? control_->width() : 0); }
void THIWin::Height(TData& dest, std::uint16_t) { dest = IntData(control_ ? control_->height() : 0); }
