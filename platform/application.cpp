#include "platform/application.h"

#include <QApplication>
#include <QGuiApplication>

#include "platform/audio.h"
#include "platform/internal/paint_log.h"
#include "platform/internal/qt_app.h"
#include "platform/internal/termination.h"
#include "platform/temp_files.h"

namespace platform {

struct Application::Impl {
  Impl(int& argc, char** argv) : qt(argc, argv) { termination.listen(); }
  // The program's end, however the loop ended (the main form closed, Ctrl+C, SIGTERM): whatever
  // the scheme left behind goes before the application object.
  ~Impl() {
    audio::shutdown();  // the decoders let go of the files first
    removeAllTempFiles();
    termination.stopListening();
  }
  // First: from here on SIGINT and SIGTERM are kept for the loop, also while Qt connects to the
  // display and the scheme is built.
  TerminationSignals termination;
  QApplication qt;
  PaintLog paintLog;  // only with MIRELVAXTO_PAINT_LOG set
};

Application::Application(int& argc, char** argv) : d_(std::make_unique<Impl>(argc, argv)) {}

Application::~Application() = default;

bool haveGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

bool haveWidgetApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace platform
