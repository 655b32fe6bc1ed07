#include "platform/temp_files.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>

#include "platform/folders.h"
#include "platform/internal/temp_names.h"

namespace platform {
namespace {

// The files made and not yet removed. Guarded: a media worker may make or drop one while the
// main thread removes the rest at the end.
std::mutex g_madeMutex;
std::set<std::string>& madeFiles() {
  static std::set<std::string> files;
  return files;
}

constexpr int kUniqueLength = 6;
// Enough attempts that only a folder we cannot write to (or one filled on purpose) makes us give up.
constexpr int kAttempts = 100;

// Six characters of letters and digits, from the kernel's random source: names nobody can guess
// ahead, so a name taken by someone else is rare and is only ever skipped, never reused.
std::string uniquePart() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kUniqueLength];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return {};
    }
    got += static_cast<std::size_t>(n);
  }
  std::string part;
  for (unsigned char b : bytes) part += kAlphabet[b % (sizeof kAlphabet - 1)];
  return part;
}

std::mutex g_sourceMutex;
std::function<std::string()> g_nameSource;

std::string nextUniquePart() {
  {
    std::lock_guard lock(g_sourceMutex);
    if (g_nameSource) return g_nameSource();
  }
  return uniquePart();
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

void setTempNameSource(std::function<std::string()> source) {
  std::lock_guard lock(g_sourceMutex);
  g_nameSource = std::move(source);
}

std::string tempFolder() {
  std::string folder = temporaryFolder();
  if (folder.size() > 1) folder.pop_back();  // the trailing separator; "/" stays
  return folder;
}

std::string createTempFile(std::string_view prefix, std::string_view extension,
                           const std::function<bool(int fd)>& write) {
  std::string folder = tempFolder();
  if (folder.back() != kPathSeparator) folder += kPathSeparator;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string unique = nextUniquePart();
    if (unique.empty()) return {};
    std::string path = folder;
    path.append(prefix).append(unique).append(extension);
    // Exclusive creation: an existing entry of that name, a symbolic link above all, is never
    // opened; we take another name instead.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return {};
    }
    {
      std::lock_guard lock(g_madeMutex);
      madeFiles().insert(path);
    }
    const bool written = write ? write(fd) : true;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
      removeTempFile(path);
      return {};
    }
    return path;
  }
  return {};
}

std::string createTempFile(std::string_view prefix, std::string_view extension,
                           std::span<const std::uint8_t> contents) {
  return createTempFile(prefix, extension, [contents](int fd) { return writeAll(fd, contents); });
}

bool removeTempFile(const std::string& path) {
  {
    std::lock_guard lock(g_madeMutex);
    // Only our own files: a name that came from elsewhere is not ours to delete.
    if (madeFiles().erase(path) == 0) return false;
  }
  return ::unlink(path.c_str()) == 0;
}

void removeAllTempFiles() {
  std::set<std::string> files;
  {
    std::lock_guard lock(g_madeMutex);
    files.swap(madeFiles());
  }
  for (const std::string& path : files) ::unlink(path.c_str());
}

}  // namespace platform
