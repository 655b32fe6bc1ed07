/*
 * Tells whether the running application object is a QGuiApplication; false when none exists.
 */
#include "platform/gfx/internal/qt_app.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace platform {

bool haveGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace platform
