#include "platform/core/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>
#include <mutex>
#include <set>
#include <vector>

#include "platform/core/folders.h"
#include "platform/core/internal/temp_names.h"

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

bool isAsciiAlnum(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The owner's process id when name is <prefix><pid>_<unique><extension> for one of the kinds
// (the pid in decimal without leading zeros, the unique part six letters or digits); else 0.
pid_t ownerOf(std::string_view name, std::span<const TempFileKind> kinds) {
  for (const TempFileKind& kind : kinds) {
    if (name.size() < kind.prefix.size() + kind.extension.size() || !name.starts_with(kind.prefix) ||
        !name.ends_with(kind.extension))
      continue;
    const std::string_view middle =
        name.substr(kind.prefix.size(), name.size() - kind.prefix.size() - kind.extension.size());
    const std::size_t underscore = middle.find('_');
    if (underscore == std::string_view::npos) continue;
    const std::string_view digits = middle.substr(0, underscore);
    const std::string_view unique = middle.substr(underscore + 1);
    if (unique.size() != kUniqueLength || !std::all_of(unique.begin(), unique.end(), isAsciiAlnum)) continue;
    if (digits.empty() || digits.front() == '0') continue;
    long pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0 ||
        pid > std::numeric_limits<pid_t>::max())
      continue;
    return static_cast<pid_t>(pid);
  }
  return 0;
}

// True only when the system says no process of that id exists. A process of another user
// (EPERM) lives.
bool processGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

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
    path.append(prefix).append(std::to_string(::getpid())).append("_").append(unique).append(extension);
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

int removeStaleTempFiles(std::span<const TempFileKind> kinds) {
  DIR* listing = ::opendir(tempFolder().c_str());
  if (!listing) return 0;
  const int folder = ::dirfd(listing);
  // The names first: the folder is not changed while it is being read.
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) names.emplace_back(entry->d_name);
  const pid_t self = ::getpid();
  const uid_t user = ::geteuid();
  int removed = 0;
  for (const std::string& name : names) {
    const pid_t owner = ownerOf(name, kinds);
    if (owner <= 0 || owner == self) continue;
    // The entry itself, not what a link points to: only a plain file of ours goes.
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != user) continue;
    if (!processGone(owner)) continue;
    if (::unlinkat(folder, name.c_str(), 0) == 0) ++removed;
  }
  ::closedir(listing);
  return removed;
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
