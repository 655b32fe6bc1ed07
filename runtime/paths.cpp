/*
 * Expands folder placeholders in paths and puts bare names in the program folder.
 */
#include "runtime/paths.h"

#include "platform/core/folders.h"

namespace {
void replaceAll(std::string& s, std::string_view what, const std::string& with) {
  // Resumes after the inserted text, so a folder containing the placeholder cannot loop forever.
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
}
}  // namespace

std::string ExpandPath(std::string_view path) {
  std::string s(path);
  replaceAll(s, "%windir%", platform::systemDataFolder());
  replaceAll(s, "%tmpdir%", platform::temporaryFolder());
  replaceAll(s, "%sysdir%", platform::systemLibraryFolder());
  return s;
}

std::string FullPath(std::string_view path) {
  std::string s = ExpandPath(path);
  // Tested after expansion; an empty path has no separator and gives the program folder.
  if (s.find(platform::kPathSeparator) == std::string::npos) s = platform::programFolder() + s;
  return s;
}
