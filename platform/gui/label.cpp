/*
 * A text label that Qt draws itself: the constructor ties the widget to the window's shared state,
 * and later calls change that widget and, with auto-size on, fit it to its text.
 */
#include <QLabel>

#include "platform/gfx/internal/qt_text.h"
#include "platform/gui/controls.h"
#include "platform/gui/internal/window_core.h"

namespace platform {
namespace {
using LabelWidget = Hooked<QLabel>;
}  // namespace

Label::Label(Window* parent) : Window(parent) {
  auto* w = new LabelWidget(widgetOf(parent));
  w->impl = d_.get();
  w->clickOnRelease = true;
  w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  w->setTextFormat(Qt::PlainText);
  registerWindow(this, w);
}

void Label::setText(std::string_view text) {
  d_->text = std::string(text);
  auto* w = d_->qtAs<QLabel>();
  // Without a widget the text is still kept in d_->text.
  if (!w) return;
  w->setText(toQString(text));
  if (autoSize_) w->adjustSize();
}

void Label::setAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  QWidget* w = d_->qt();
  // Turning auto-size off leaves the label at its present size.
  if (autoSize && w) w->adjustSize();
}

void Label::setSunkenEdge(bool sunken) {
  if (auto* w = d_->qtAs<QLabel>()) w->setFrameStyle(sunken ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
}

void Label::applyColors() {
  d_->setColorRoles({QPalette::Window}, {QPalette::WindowText, QPalette::ButtonText}, true);
}

}  // namespace platform
