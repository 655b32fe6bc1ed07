// The surface windows that only show their surface: picture boxes and plain child windows.
#include "platform/gui/controls.h"
#include "platform/gui/internal/window_core.h"

namespace platform {

PictureBox::PictureBox(Window* parent) : SurfaceWindow(parent) {
  auto* w = new SurfaceHooked<QWidget>(widgetOf(parent));
  w->impl = d_.get();
  w->clickOnRelease = true;
  registerWindow(this, w);
}

ChildWindow::ChildWindow(Window* parent) : SurfaceWindow(parent) {
  auto* w = new SurfaceHooked<QWidget>(widgetOf(parent));
  w->impl = d_.get();
  registerWindow(this, w);
}

}  // namespace platform
