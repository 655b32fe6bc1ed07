#pragma once
// Whether a process has put handlers of its own in place for the termination signals, read from
// the kernel's view of it (SigCgt in /proc/PID/status).
#include <signal.h>
#include <sys/types.h>

#include <fstream>
#include <string>

namespace test_support {

inline bool catchesTerminationSignals(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return (mask >> (SIGINT - 1) & 1) && (mask >> (SIGTERM - 1) & 1);
  }
  return false;
}

}  // namespace test_support
