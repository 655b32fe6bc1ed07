#include "platform/application/application.h"

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <utility>

#include "platform/audio/audio.h"
#include "platform/core/internal/termination.h"
#include "platform/core/loop.h"
#include "platform/core/temp_files.h"
#include "platform/gui/internal/paint_log.h"
#include "platform/gui/keyboard.h"

namespace platform {
namespace {

// The program's window model (handles, opacity, read-back of invisible windows, placement) is
// X11's: on a Wayland desktop it runs through XWayland. Where no X server can be reached, Qt's
// own choice follows (on a Wayland session, Wayland). A choice the person made stands.
void preferX11() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  const bool waylandSession = qgetenv("XDG_SESSION_TYPE") == "wayland";
  qputenv("QT_QPA_PLATFORM", waylandSession ? "xcb;wayland" : "xcb");
}

std::function<void()>& displayLostAction() {
  static std::function<void()> action;
  return action;
}

QtMessageHandler g_previousHandler = nullptr;
std::function<void()> g_endAfterDisplayLost;

// Qt ends the process with exit(1) right after it says that its connection to the display server
// broke (the X server or the compositor went away, as at the end of a session). Told so, the
// program ends its run in order first: the scheme goes, devices close, threads are joined and the
// temporary files are removed, so that nothing is left behind and no thread object is destroyed
// while its thread still runs.
void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_previousHandler) g_previousHandler(type, context, message);
  else std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  if (!isMainThread() || !message.contains(QLatin1String("connection broke"))) return;
  if (const std::function<void()> end = std::exchange(g_endAfterDisplayLost, nullptr)) end();
}

}  // namespace

void setDisplayLostAction(std::function<void()> action) { displayLostAction() = std::move(action); }

struct Application::Impl {
  Impl(int& argc, char** argv) : qt((preferX11(), argc), argv) {
    termination.listen();
    installKeyboardTracking();  // the key-state table follows every window's input from the start
    g_endAfterDisplayLost = [this] {
      if (const std::function<void()> action = std::exchange(displayLostAction(), nullptr)) action();
      finish();
    };
    g_previousHandler = qInstallMessageHandler(onQtMessage);
  }
  // The program's end, however the loop ended (the main form closed, Ctrl+C, SIGTERM): whatever
  // the scheme left behind goes before the application object.
  ~Impl() {
    qInstallMessageHandler(g_previousHandler);
    g_endAfterDisplayLost = nullptr;
    finish();
  }
  void finish() {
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

}  // namespace platform
