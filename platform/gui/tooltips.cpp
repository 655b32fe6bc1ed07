/*
 * Shows one shared tip label for the windows registered with a text, driven by an event filter on
 * their widgets. The mouse entering or moving over a tool starts a wait; when it ends the tip
 * appears near the cursor, and a second timer takes it away. Leaving, pressing a button or hiding
 * the widget ends both. The manager's methods work on a single engine, made at first use, that
 * finds its tools by window handle.
 */
#include "platform/gui/tooltips.h"

#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <map>
#include <memory>

#include "platform/gfx/internal/bitmap_qt.h"
#include "platform/gfx/internal/fonts_qt.h"
#include "platform/gfx/internal/qt_text.h"
#include "platform/gui/internal/window_core.h"

namespace platform {
namespace {

struct Tool {
  QPointer<QWidget> widget;
  QString text;
  QMetaObject::Connection gone;  // forgets the tool when its widget is destroyed
};

class TooltipEngine : public QObject {
 public:
  TooltipSettings settings;
  std::map<Handle, Tool> tools;
  Handle pending = 0;  // the tool the mouse rests over
  Handle shown = 0;
  QPointer<QLabel> tip;
  QTimer showTimer;
  QTimer stayTimer;

  TooltipEngine() {
    showTimer.setSingleShot(true);
    stayTimer.setSingleShot(true);
    QObject::connect(&showTimer, &QTimer::timeout, this, [this] { showNow(); });
    QObject::connect(&stayTimer, &QTimer::timeout, this, [this] { hideNow(); });
  }

  ~TooltipEngine() override { delete tip.data(); }

  // Searches by widget pointer; 0 means no tool, as it does in pending and shown.
  Handle toolOf(QObject* o) const {
    for (const auto& [handle, tool] : tools)
      if (tool.widget == o) return handle;
    return 0;
  }

  void startWait(Handle handle) {
    pending = handle;
    // Starting a running timer begins it anew, so the mouse must rest for the whole delay: with
    // 500 ms, a move at 400 ms puts the tip off to 900 ms.
    showTimer.start(settings.showDelayMs);
  }

  void showNow() {
    // Looked up afresh, as the tool may have been removed or its widget hidden during the wait.
    const auto it = tools.find(pending);
    if (it == tools.end() || !it->second.widget || !it->second.widget->isVisible()) return;
    if (!tip) {
      tip = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
      tip->setTextFormat(Qt::PlainText);
      tip->setMargin(0);
      tip->setAutoFillBackground(true);
      tip->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    WindowFont f;
    f.name = settings.fontName;
    f.pointSize = settings.pointSize;
    // Font and colours are set at each showing, so changed settings reach the next tip.
    // adjustSize() has to come after both font and text.
    tip->setFont(toQFont(fontSpecOf(f)));
    QPalette pal = tip->palette();
    const Color bg = resolveColor(SystemColor(24)), fg = resolveColor(SystemColor(23));
    pal.setColor(QPalette::Window, toQColor(bg));
    pal.setColor(QPalette::WindowText, toQColor(fg));
    tip->setPalette(pal);
    tip->setText(it->second.text);
    tip->adjustSize();
    tip->move(QCursor::pos() + QPoint(0, 20));
    tip->show();
    shown = pending;
    stayTimer.start(settings.stayMs);
  }

  // Leaves pending alone. With shown back at 0, the next move over the same tool starts a new
  // wait.
  void hideNow() {
    showTimer.stop();
    stayTimer.stop();
    if (tip) tip->hide();
    shown = 0;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const Handle h = toolOf(watched);
    if (h == 0) return false;
    switch (event->type()) {
      case QEvent::Enter: startWait(h); break;
      case QEvent::MouseMove:
        // Moves over a tool whose tip is already up do not restart the wait.
        if (shown != h) startWait(h);
        break;
      case QEvent::Leave:
      case QEvent::MouseButtonPress:
      case QEvent::Hide:
        if (pending == h) pending = 0;
        hideNow();
        break;
      default: break;
    }
    // The filter only watches: false lets the widget handle the event as usual.
    return false;
  }
};

TooltipEngine& engine() {
  static TooltipEngine* e = new TooltipEngine;  // lives until the program ends, like the application
  return *e;
}

}  // namespace

TooltipManager& tooltips() {
  static TooltipManager m;
  return m;
}

void TooltipManager::setSettings(const TooltipSettings& settings) { engine().settings = settings; }
const TooltipSettings& TooltipManager::settings() const { return engine().settings; }

void TooltipManager::addTool(Window& window, std::string_view text) {
  TooltipEngine& e = engine();
  // A second call for a window replaces its tool, and an empty text just removes it.
  removeTool(window.handle());
  QWidget* w = widgetOf(&window);
  if (text.empty() || !w) return;
  const Handle handle = window.handle();
  // A window that goes away takes its tool with it: the manager forgets the handle itself, so
  // windows need not know the tooltips exist.
  const auto gone = QObject::connect(w, &QObject::destroyed, &e, [handle] { tooltips().removeTool(handle); });
  e.tools[handle] = Tool{w, toQString(text), gone};
  // Without tracking, Qt reports moves only while a button is held, and the wait would not
  // restart.
  w->setMouseTracking(true);
  w->installEventFilter(&e);
}

void TooltipManager::removeTool(Handle handle) {
  TooltipEngine& e = engine();
  const auto it = e.tools.find(handle);
  if (it == e.tools.end()) return;
  QObject::disconnect(it->second.gone);
  if (it->second.widget) it->second.widget->removeEventFilter(&e);
  e.tools.erase(it);
  // The show timer may still be running; with pending at 0 it finds no tool and shows nothing.
  if (e.pending == handle) e.pending = 0;
  if (e.shown == handle) e.hideNow();
}

bool TooltipManager::hasTool(Handle handle) const { return engine().tools.count(handle) != 0; }
bool TooltipManager::isShown() const { return engine().shown != 0 && engine().tip && engine().tip->isVisible(); }
Handle TooltipManager::shownFor() const { return isShown() ? engine().shown : 0; }

std::string TooltipManager::shownText() const {
  return isShown() ? toUtf8(engine().tip->text()) : std::string();
}

void TooltipManager::hide() { engine().hideNow(); }

}  // namespace platform
