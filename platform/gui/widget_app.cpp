#include "platform/gui/internal/widget_app.h"

#include <QApplication>

namespace platform {

bool haveWidgetApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace platform
