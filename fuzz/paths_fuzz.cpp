// Path expansion on arbitrary text. A text without a placeholder comes back as it is; no
// placeholder is left after expansion, so expanding again changes nothing; a full path is the
// expansion, with the program's folder in front when it names no folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/folders.h"
#include "runtime/paths.h"

// The folder lookups ask whether a GUI application exists; in the fuzzer none does.
namespace platform {
bool haveGuiApplication() { return false; }
}  // namespace platform

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool hasPlaceholder(std::string_view s) {
  for (std::string_view p : {"%windir%", "%tmpdir%", "%sysdir%"})
    if (s.find(p) != std::string_view::npos) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A temporary folder of a fixed name, so that what the expansion puts in is known.
  setenv("TMPDIR", "/tmp/mirelvaxto-fuzz-paths", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string expanded = ExpandPath(text);
  if (!hasPlaceholder(text)) check(expanded == text);
  check(!hasPlaceholder(expanded));
  check(ExpandPath(expanded) == expanded);

  static const std::string program = platform::programFolder();
  check(!program.empty() && program.back() == platform::kPathSeparator);
  const std::string full = FullPath(text);
  if (expanded.find(platform::kPathSeparator) == std::string::npos) check(full == program + expanded);
  else check(full == expanded);
  return 0;
}
