#pragma once
// The seed makers' output: numbered files seed0, seed1, ... in the folder named on the command line.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace fuzz_support {

class SeedFolder {
 public:
  // Takes the folder from the arguments; false (with the usage printed) when there is none.
  bool open(int argc, char** argv) {
    if (argc != 2) {
      std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
      return false;
    }
    dir_ = argv[1];
    return true;
  }
  template <class Bytes>
  void save(const Bytes& b) {
    std::ofstream(next(), std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  // The name of the next seed, for a writer that makes the file itself.
  std::string next() { return dir_ + "/seed" + std::to_string(count_++); }

 private:
  std::string dir_;
  int count_ = 0;
};

}  // namespace fuzz_support
