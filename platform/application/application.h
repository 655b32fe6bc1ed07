#pragma once
#include <functional>
#include <memory>

// The program's application object: windows, timers, the loop and every other part of the
// platform need it. Exactly one is made, first thing in main, and lives until main returns.
// From its first moment on, SIGINT and SIGTERM end the loop with 130 and 143 so that the normal
// shutdown runs (a signal that comes while the program starts ends the loop as soon as it runs),
// and SIGPIPE is ignored; at its end every temporary file the program made is removed.
//
// The program runs on X11 (Qt's xcb platform; XWayland on a Wayland desktop) unless the person
// set QT_QPA_PLATFORM, or no X server can be reached. When the connection to the display server
// breaks, the window system ends the process with status 1: first the display-lost action runs
// (the run ends its scheme) and then the application's own end, as after the loop.
namespace platform {

class Application {
 public:
  // Takes the window system's own options (-display, -platform, -reverse ...) out of argc and
  // argv; a program that reads its arguments copies them first. Both must outlive the object.
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// What ends the run when the display server has gone (main thread, once, right before the process
// ends with status 1); nothing unless set.
void setDisplayLostAction(std::function<void()> action);

}  // namespace platform
