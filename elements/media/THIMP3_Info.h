#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/element.h"

// Reads the tag of a song file into a list of six texts: title, artist, album, year, comment and
// the genre number as decimal text. An ID3v1 tag (the last 128 bytes, beginning "TAG") gives its
// fields exactly as stored: 30 bytes each (the year 4), zero bytes and blanks kept, no character
// set conversion. A file without one that begins with an ID3v2 tag gives that tag's fields as
// UTF-8 texts (missing ones empty; the genre number it names, else 255). Anything else — no tag,
// a file that cannot be opened, is no regular file or is shorter than 128 bytes — gives an empty
// list. Nothing is fired: readers read the list through Tags.
class THIMP3_Info : public TElement {
 public:
  // name := FileName (fallback empty: unlinked, the event value is the name); the list is
  // created or cleared, then filled from the file's tag as above.
  void doRead(TData& value, std::uint16_t index);
  // Var point: an array value over the list. Get item answers item i (index conversion of the
  // index value) when 0 <= i < Count, else false with the item untouched; Count is 0 or 6; Set
  // item and Add item do nothing. The same array record every time.
  void Tags(TData& dest, std::uint16_t index);

  std::optional<std::vector<ByteString>> FTags;  // none before the first read
  std::unique_ptr<TArrayAccess> TagAccess;       // made on the first read of Tags
  TEventLink FileName;
};
