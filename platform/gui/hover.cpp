#include "platform/gui/hover.h"

#include <QEvent>
#include <QObject>

#include "platform/gui/internal/window_core.h"

namespace platform {
namespace {

// Watches the widget's enter and leave events; a child of the widget, so it goes with it.
class HoverFilter : public QObject {
 public:
  HoverFilter(QObject* widget, std::function<void(bool)> handler) : QObject(widget), handler_(std::move(handler)) {}
  void setHandler(std::function<void(bool)> handler) { handler_ = std::move(handler); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && handler_) {
      if (event->type() == QEvent::Enter) handler_(true);
      else if (event->type() == QEvent::Leave) handler_(false);
    }
    return false;
  }

 private:
  std::function<void(bool)> handler_;
};

}  // namespace

void setOnHover(Window& window, std::function<void(bool inside)> handler) {
  QWidget* widget = widgetOf(&window);
  if (!widget) return;
  for (QObject* child : widget->children()) {
    if (auto* filter = dynamic_cast<HoverFilter*>(child)) {
      filter->setHandler(std::move(handler));
      return;
    }
  }
  if (!handler) return;
  widget->installEventFilter(new HoverFilter(widget, std::move(handler)));
}

}  // namespace platform
