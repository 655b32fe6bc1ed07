/*
 * Turns point sizes into font heights, folder placeholders into real paths and resource names into
 * memory streams.
 */
#include "runtime/helpers.h"

#include "platform/folders.h"
#include "platform/resources.h"
#include "platform/stream.h"

namespace {
int g_dpiY = 0;  // asked on first use

void replaceAll(std::string& s, std::string_view what, const std::string& with) {
  // The search resumes after the inserted text, so a folder name that contains the placeholder
  // itself cannot make this loop forever.
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
}
}  // namespace

int FontHeight(int points) {
  if (g_dpiY == 0) g_dpiY = platform::screenDpiY();
  // Adding 36, half of 72, rounds a positive size to the nearest unit before the division
  // truncates: 10 points at 96 dpi give 996 / -72 = -13.
  return (points * g_dpiY + 36) / -72;
}

std::string ExpandPath(std::string_view path) {
  std::string s(path);
  replaceAll(s, "%windir%", platform::systemDataFolder());
  replaceAll(s, "%tmpdir%", platform::temporaryFolder());
  replaceAll(s, "%sysdir%", platform::systemLibraryFolder());
  return s;
}

std::string FullPath(std::string_view path) {
  std::string s = ExpandPath(path);
  if (s.find(platform::kPathSeparator) == std::string::npos) s = platform::programFolder() + s;
  return s;
}

std::unique_ptr<platform::MemoryStream> LoadResourceStream(std::string_view name) {
  return std::make_unique<platform::MemoryStream>(platform::findResource(name, platform::kResourceData));
}
