/*
 * Gives the folders the program works with on Linux: fixed system paths, the temporary folder from
 * the environment, and the program's own from the /proc link to its running file.
 */
#include "platform/core/folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {
std::string withSeparator(std::string folder) {
  if (folder.empty() || folder.back() != kPathSeparator) folder += kPathSeparator;
  return folder;
}
}  // namespace

std::string systemDataFolder() { return "/usr/share/"; }

std::string temporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return withSeparator(tmp && *tmp ? tmp : "/tmp");
}

std::string systemLibraryFolder() { return "/usr/lib/"; }

std::string programFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without a readable link, the current folder stands in.
  if (ec) return withSeparator(std::filesystem::current_path(ec).string());
  return withSeparator(exe.parent_path().string());
}

}  // namespace platform
