#pragma once
// Orderly termination: SIGINT and SIGTERM end the main loop instead of the process, so the normal
// shutdown runs (the scheme is destroyed, streams closed, temporary files removed).
#include "platform/core/internal/only_platform.h"

#include <memory>

namespace platform {

// While one exists, SIGINT and SIGTERM make the main loop return 128 + the signal's number (130,
// 143), as a shell reports a process those signals ended. The handler only writes the signal's
// number to a pipe; a socket notifier on the main thread reads it and quits the loop.
//
// Made first thing on the main thread, before the Qt application object, so that a signal that
// comes while the program is still starting is kept in the pipe; listen() begins reading it once
// the application object exists, and the loop acts on it as soon as it runs (a nested loop of a
// box or dialog shown meanwhile ends too). Also ignores SIGPIPE for the rest of the process: a
// write to a pipe whose reader has gone fails with EPIPE instead of killing the program.
// Destroying it puts the previous handlers back, unless a signal already asked for the end: the
// process is then on its way out, and further signals are ignored until it exits.
class TerminationSignals {
 public:
  TerminationSignals();
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // Begins reading the pipe on the main thread; needs the application object.
  void listen();
  // Stops reading; called before the application object goes. Signals are still caught.
  void stopListening();

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace platform
