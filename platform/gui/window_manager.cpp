#include "platform/gui/internal/window_manager.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// After Qt: Xlib's macros (None, Bool, ...) clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform {
namespace {

// The window a window's _NET_SUPPORTING_WM_CHECK names; 0 for none.
::Window supportingWindow(Display* display, ::Window window, Atom check) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window named = 0;
  if (XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      data && type == XA_WINDOW && format == 32 && count == 1)
    named = *reinterpret_cast<const ::Window*>(data);
  if (data) XFree(data);
  return named;
}

// Ignores the BadWindow of a check window that has just gone.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool windowManagerRuns() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return false;
  if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>()) {
    Display* display = x11->display();
    if (!display) return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const ::Window named = supportingWindow(display, DefaultRootWindow(display), check);
    if (!named) return false;
    XSync(display, False);
    const auto previous = XSetErrorHandler(ignoreErrors);
    const bool alive = supportingWindow(display, named, check) == named;
    XSync(display, False);
    XSetErrorHandler(previous);
    return alive;
  }
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace platform
