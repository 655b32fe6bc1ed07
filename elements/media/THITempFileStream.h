#pragma once
#include <cstdint>
#include <memory>

#include "runtime/element.h"

namespace platform {
class Stream;
}

// Writes a stream of bytes to a new temporary file, for readers that take a file name. The file
// is made new for each write (exclusive creation, owner-only permissions, never through a symbolic
// link) and removed by doDelete, by the next write, when the element goes, and, should the program
// end without either, by the platform at exit.
class THITempFileStream : public TElement {
 public:
  ~THITempFileStream() override;

  // source := Stream (fallback the Stream property, which wins over a stream that comes with the
  // event); none or empty: nothing more. Deletes the previous file (doDelete), rewinds the source,
  // writes it whole into a new file <temp folder>/<Prefix><unique part><Extension> (no dot added:
  // tmpA1b2C3mp3) and, when the file is there, fires onCreate with its full path (also FileName).
  // A file that cannot be written leaves FileName empty and fires nothing.
  void doCreate(TData& value, std::uint16_t index);
  // When FileName is set and the file is there: deletes it and clears FileName.
  void doDelete(TData& value, std::uint16_t index);
  // Var point: FileName as text.
  void FileName(TData& dest, std::uint16_t index);

  std::unique_ptr<platform::Stream> FStream;  // the Stream property, owned
  ByteString Prefix;
  ByteString Extension;
  ByteString FFileName;  // the file written last; empty when none
  TEventLink Stream;
  TEventLink onCreate;  // text: the file's full path

 private:
  void deleteFile();
};
