// The tag reader on arbitrary bytes: the ID3v2 reader straight from memory, and the whole element
// (ID3v1 tail, then ID3v2 from the file) on the same bytes as a file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "elements/media/THIMP3_Info.h"
#include "platform/song_tags.h"
#include "runtime/runtime.h"

namespace {

// One in-memory file for the whole run, rewritten for every input.
int memoryFile() {
  static const int fd = memfd_create("tag-input", MFD_CLOEXEC);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)platform::readId3v2Tags(std::span<const std::uint8_t>(data, size));

  const int fd = memoryFile();
  if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) return 0;
    done += static_cast<std::size_t>(n);
  }
  OpenGate();
  static THIMP3_Info reader;
  TData name = TextData("/proc/self/fd/" + std::to_string(fd));
  FireEvent(to<&THIMP3_Info::doRead>(&reader), name);
  TData array;
  reader.Tags(array, 0);
  TArrayAccess* a = array.array();
  const std::int32_t count = a->Count(a->Element);
  if (count != 0 && count != 6) __builtin_trap();
  for (std::int32_t i = 0; i < count; ++i) {
    TData index = IntData(i), item;
    if (!a->GetItem(a->Element, index, item)) __builtin_trap();
  }
  return 0;
}
