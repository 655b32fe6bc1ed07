#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

// Temporary files the program writes (the built-in track and video, handed to decoders by name).
// Each is created new in $TMPDIR (else /tmp) with exclusive creation and owner-only permissions,
// never through a symbolic link, and is remembered until removed: whatever is still there when
// the program ends (normally, by Ctrl+C or by SIGTERM) is removed then. A killed run cannot do
// that, so its names carry its process id, and the next start removes what it left.
namespace platform {

// Creates a new, empty temporary file named <folder>/<prefix><pid>_<unique><extension>: the
// process id in decimal, an underscore, six random letters or digits, and the extension appended
// as given, without a dot (tmp4711_Zq3xK0mp3). It hands the file's open descriptor to write, which
// fills it and returns true on success. Returns the file's full path, or an empty text when the
// file cannot be created or write fails (a half-written file is removed).
std::string createTempFile(std::string_view prefix, std::string_view extension,
                           const std::function<bool(int fd)>& write);
// The same with the contents given as bytes.
std::string createTempFile(std::string_view prefix, std::string_view extension,
                           std::span<const std::uint8_t> contents);

// Removes a file made by createTempFile and forgets it. False when it was not there.
bool removeTempFile(const std::string& path);

// Removes every temporary file still remembered. The application calls it at the end.
void removeAllTempFiles();

// A kind of temporary file the program makes: the prefix and extension it passes to createTempFile.
struct TempFileKind {
  std::string_view prefix;
  std::string_view extension;
};

// Removes what runs that could not clean up (killed ones) left in the temporary folder: entries
// named exactly as createTempFile names files of one of the kinds, that are regular files of this
// user (never a symbolic link, a directory or someone else's file), whose process no longer
// exists. Nothing else is touched. Returns how many were removed.
int removeStaleTempFiles(std::span<const TempFileKind> kinds);

// The temporary folder: $TMPDIR when set and not empty, else /tmp.
std::string tempFolder();

}  // namespace platform
