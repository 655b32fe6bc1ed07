// The program's forms as the desktop sees them: the active one, the first and the main one,
// activation, and the screen's size.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "platform/gui/form.h"
#include "platform/gui/internal/window_core.h"

namespace platform {

Handle activeWindow() {
  assertMainThread();
  QWidget* active = QApplication::activeWindow();
  Window* w = active ? windowOfWidget(active) : nullptr;
  // 0 both when Qt has no active window and when the active widget has no Window.
  return w ? w->handle() : 0;
}

Handle firstForm() {
  const std::vector<Form*>& forms = allForms();
  return forms.empty() ? 0 : forms.front()->handle();
}

Form* mainForm() {
  const std::vector<Form*>& forms = allForms();
  for (Form* form : forms)
    if (form->isMainForm()) return form;
  // Without a form marked as main the first one stands in; null only when there are no forms.
  return forms.empty() ? nullptr : forms.front();
}

Form* formOf(Window* window) {
  QWidget* w = widgetOf(window);
  const Window* top = w ? windowOfWidget(w->window()) : nullptr;
  // Finding the top-level window in the list gives it as a Form without a cast, and null when it
  // is no form.
  for (Form* form : allForms())
    if (form == top) return form;
  return nullptr;
}

void activateWindow(Handle handle) {
  QWidget* w = widgetOf(findWindow(handle));
  if (!w) return;
  // The handle may be a child's: its top-level window is the one raised and given the focus.
  QWidget* top = w->window();
  top->raise();
  top->activateWindow();
}

int screenWidth() {
  const QScreen* s = QGuiApplication::primaryScreen();
  // 0 when there is no primary screen.
  return s ? s->geometry().width() : 0;
}

int screenHeight() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 0;
}

}  // namespace platform
