/*
 * Lets a window manager's close request reach a form while a modal dialog blocks it. The filter
 * watches raw X client messages; when one asks a form other than the modal box to close, it
 * rejects the box and posts the form's close to the main loop. Installing does nothing without a
 * QApplication on X11, and a later call then tries again.
 */
#include "platform/gui/internal/blocked_close.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QtGui/qguiapplication_platform.h>

#include "platform/core/loop.h"
#include "platform/gui/form.h"
#include "platform/gui/internal/window_core.h"

// After Qt: Xlib's macros (None, Bool, ...) clash with Qt's names.
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace platform {
namespace {

class BlockedCloseFilter : public QAbstractNativeEventFilter {
 public:
  BlockedCloseFilter(Atom protocols, Atom deleteWindow) : protocols_(protocols), deleteWindow_(deleteWindow) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by a client, so it is masked off: 0xA1 counts as 0x21, a
    // client message.
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->format != 32 || client->type != protocols_ || client->data.data32[0] != deleteWindow_) return false;
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    Form* form = formOfNativeWindow(client->window);
    // With no modal QDialog, or when the box itself is asked to close, Qt handles the message as
    // usual.
    if (!box || !form || widgetOf(form) == box) return false;
    box->reject();
    // The handle is kept, not the pointer: if the form is gone when the posted call runs, nothing
    // matches.
    const Handle handle = form->handle();
    // Once the box's loop has let go, as the window manager's own close would have come.
    postToMain([handle] {
      for (Form* f : allForms())
        if (f->handle() == handle) f->closeByPerson();
    });
    return true;
  }

 private:
  static Form* formOfNativeWindow(xcb_window_t window) {
    for (Form* f : allForms()) {
      const QWidget* w = widgetOf(f);
      // internalWinId, unlike winId, does not create a native window for a widget without one.
      if (w && w->internalWinId() == window) return f;
    }
    return nullptr;
  }

  Atom protocols_, deleteWindow_;
};

}  // namespace

void installBlockedCloseFilter() {
  static bool installed = false;
  if (installed) return;
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->display()) return;
  installed = true;
  Display* display = x11->display();
  // Lives as long as the application; Qt keeps no ownership of native event filters.
  static BlockedCloseFilter filter(XInternAtom(display, "WM_PROTOCOLS", False),
                                   XInternAtom(display, "WM_DELETE_WINDOW", False));
  app->installNativeEventFilter(&filter);
}

}  // namespace platform
