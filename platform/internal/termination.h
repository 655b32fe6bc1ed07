#pragma once
// Orderly termination: SIGINT and SIGTERM end the main loop instead of the process, so the normal
// shutdown runs (the scheme is destroyed, streams closed, temporary files removed).
#include "platform/internal/only_platform.h"

#include <memory>

namespace platform {

// While one exists, SIGINT and SIGTERM make the main loop return 128 + the signal's number (130,
// 143), as a shell reports a process those signals ended. The handler only writes the signal's
// number to a pipe; a socket notifier on the main thread reads it and quits the loop. Made on the
// main thread after the Qt application object; destroying it puts the previous handlers back.
class TerminationSignals {
 public:
  TerminationSignals();
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace platform
