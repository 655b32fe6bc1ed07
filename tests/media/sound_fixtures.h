#pragma once
// Shared by the sound element and sound scheme tests: a temporary folder of the test's own, with
// TMPDIR pointed at it, and the files found there.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace sound_fixtures {

// A fresh folder that TMPDIR names while the object lives; the old TMPDIR comes back after.
class ScopedTmpdir {
 public:
  ScopedTmpdir() {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    char pattern[] = "/tmp/mirel-sound-XXXXXX";
    if (!mkdtemp(pattern)) ADD_FAILURE() << "no temporary folder";
    path_ = pattern;
    setenv("TMPDIR", path_.c_str(), 1);
  }
  ~ScopedTmpdir() {
    if (old_) setenv("TMPDIR", old_->c_str(), 1);
    else unsetenv("TMPDIR");
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScopedTmpdir(const ScopedTmpdir&) = delete;
  ScopedTmpdir& operator=(const ScopedTmpdir&) = delete;

  const std::string& path() const { return path_; }
  // The names of the entries in the folder, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(path_)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::string path_;
  std::optional<std::string> old_;
};

// True for a name made of the prefix, a unique part with no dot in it, and the extension.
inline bool isTempName(const std::string& name, const std::string& prefix, const std::string& extension) {
  return name.size() > prefix.size() + extension.size() && name.starts_with(prefix) && name.ends_with(extension) &&
         name.find('.') == std::string::npos;
}

inline std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace sound_fixtures
