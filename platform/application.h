#pragma once
#include <memory>

// The program's application object: windows, timers, the loop and every other part of the
// platform need it. Exactly one is made, first thing in main, and lives until main returns.
// From its first moment on, SIGINT and SIGTERM end the loop with 130 and 143 so that the normal
// shutdown runs (a signal that comes while the program starts ends the loop as soon as it runs),
// and SIGPIPE is ignored; at its end every temporary file the program made is removed.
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

}  // namespace platform
