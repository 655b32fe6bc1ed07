#pragma once
// One in-memory file for a whole fuzzing run, rewritten with every input, so that elements that
// read files by name can be fed the input through its /proc path.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_support {

// The file's descriptor holding exactly these bytes; -1 when it cannot be made or written.
inline int memoryFileHolding(const std::uint8_t* data, std::size_t size) {
  static const int fd = memfd_create("fuzz-input", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, 0) != 0) return -1;
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) return -1;
    done += static_cast<std::size_t>(n);
  }
  return fd;
}

// The name under which the file opens.
inline std::string memoryFileName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace fuzz_support
