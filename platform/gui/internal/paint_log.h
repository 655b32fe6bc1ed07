#pragma once
// A count of what reaches the screen, for measuring the program from outside: when the variable
// MIRELVAXTO_PAINT_LOG names a file, every 10 s a line is appended to it with the seconds since
// the start and the number of times the largest window painted in those 10 s showed its surface
// (for the running program, the display window's screen: one paint per frame shown).
#include "platform/core/internal/only_platform.h"

#include <memory>
#include <string>

namespace platform {

class Window;

class PaintLog {
 public:
  // Nothing is counted or written unless the variable is set (and its file can be made).
  PaintLog();
  ~PaintLog();
  PaintLog(const PaintLog&) = delete;
  PaintLog& operator=(const PaintLog&) = delete;

  // One showing of a window's surface; a no-op while no log runs.
  static void painted(const Window& window);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace platform
