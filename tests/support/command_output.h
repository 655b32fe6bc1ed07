#pragma once
// What a shell command writes to its standard output, for the tests that run outside tools.
#include <cstdio>
#include <string>

namespace test_support {

inline std::string commandOutput(const std::string& command) {
  std::string out;
  if (FILE* f = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    pclose(f);
  }
  return out;
}

}  // namespace test_support
