/*
 * Keeps at most one file name at a time: doCreate deletes the previous file before writing the
 * next, and doDelete and the destructor share the same deletion.
 */
#include "elements/media/THITempFileStream.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/core/stream.h"
#include "platform/core/temp_files.h"
#include "runtime/fire.h"
#include "runtime/read.h"

namespace {

// Copies the source from its position to its end into the open file, through a small buffer:
// a source over embedded bytes is never copied whole.
bool copyToFile(platform::Stream& source, int fd) {
  std::array<std::uint8_t, 64 * 1024> chunk;
  while (const std::size_t n = source.read(chunk.data(), chunk.size())) {
    // write may take fewer bytes than asked: if 1000 of 4096 are taken, the next call starts at
    // byte 1000 with 3096 left. An interrupted call is simply repeated.
    for (std::size_t done = 0; done < n;) {
      const ssize_t w = ::write(fd, chunk.data() + done, n - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += static_cast<std::size_t>(w);
    }
  }
  return true;
}

}  // namespace

THITempFileStream::~THITempFileStream() { deleteFile(); }

void THITempFileStream::doCreate(TData& value, std::uint16_t) {
  platform::Stream* source = ReadStream(value, Stream, FStream.get());
  // Returning before deleteFile means that a missing or empty source leaves the previous file and
  // its name in place.
  if (!source || source->size() == 0) return;
  deleteFile();
  source->seek(0);
  const std::string path = platform::createTempFile(Prefix.view(), Extension.view(),
                                                    [source](int fd) { return copyToFile(*source, fd); });
  if (path.empty()) return;
  FFileName = ByteString(path);
  // With an error code argument, exists reports failure as false instead of throwing.
  std::error_code error;
  if (std::filesystem::exists(path, error)) FireText(onCreate, FFileName);
}

void THITempFileStream::doDelete(TData&, std::uint16_t) { deleteFile(); }

void THITempFileStream::FileName(TData& dest, std::uint16_t) { dest = TextData(FFileName); }

void THITempFileStream::deleteFile() {
  // The name is cleared only when removal reports success; otherwise it stays, and a later call
  // tries again.
  if (!FFileName.empty() && platform::removeTempFile(FFileName.str())) FFileName = ByteString();
}
