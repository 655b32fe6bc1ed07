#include "platform/application.h"

#include <QApplication>
#include <QGuiApplication>

#include "platform/internal/qt_app.h"

namespace platform {

struct Application::Impl {
  Impl(int& argc, char** argv) : qt(argc, argv) {}
  QApplication qt;
};

Application::Application(int& argc, char** argv) : d_(std::make_unique<Impl>(argc, argv)) {}

Application::~Application() = default;

bool haveGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

bool haveWidgetApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace platform
