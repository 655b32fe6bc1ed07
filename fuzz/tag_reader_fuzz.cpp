// The tag reader on arbitrary bytes: the ID3v2 reader straight from memory, and the whole element
// (ID3v1 tail, then ID3v2 from the file) on the same bytes as a file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "elements/media/THIMP3_Info.h"
#include "fuzz/memory_file.h"
#include "platform/media/song_tags.h"
#include "runtime/runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)platform::readId3v2Tags(std::span<const std::uint8_t>(data, size));

  const int fd = fuzz_support::memoryFileHolding(data, size);
  if (fd < 0) return 0;
  OpenGate();
  static THIMP3_Info reader;
  TData name = TextData(fuzz_support::memoryFileName(fd));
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
