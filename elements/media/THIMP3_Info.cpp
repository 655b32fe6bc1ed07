/*
 * Fills one list from a song file's tag and exposes it through an array record whose callbacks
 * look at the list at call time. A record obtained before a later doRead therefore shows the new
 * items.
 */
#include "elements/media/THIMP3_Info.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/media/song_tags.h"
#include "runtime/convert.h"
#include "runtime/read.h"

namespace {

ByteString field(const char* tail, std::size_t offset, std::size_t length) {
  return ByteString(std::string_view(tail + offset, length));
}

// The six items of an ID3v1 tag: each field's bytes whole, the genre byte as decimal text.
std::vector<ByteString> id3v1Items(const char* tail) {
  // Offsets follow from the lengths after the 3-byte mark: 3 + 30 = 33, 63, 93, then 93 + 4 = 97
  // and 97 + 30 = 127, the last byte. The unsigned cast keeps genre 200 from becoming -56.
  return {field(tail, 3, 30),  field(tail, 33, 30), field(tail, 63, 30), field(tail, 93, 4),
          field(tail, 97, 30), IntegerToText(static_cast<unsigned char>(tail[127]))};
}

}  // namespace

void THIMP3_Info::doRead(TData& value, std::uint16_t) {
  const ByteString name = ReadText(value, FileName, ByteString());
  if (FTags) FTags->clear();
  else FTags.emplace();
  std::array<char, 128> tail{};
  const std::string path = name.str();
  // An ID3v1 tag wins: the ID3v2 reader is tried only when the tail is unreadable or lacks the
  // mark.
  if (platform::readFileTail128(path, tail) && std::memcmp(tail.data(), "TAG", 3) == 0) {
    *FTags = id3v1Items(tail.data());
    return;
  }
  if (const auto tags = platform::readId3v2Tags(path)) {
    *FTags = {tags->title, tags->artist, tags->album, tags->year, tags->comment, IntegerToText(tags->genre)};
  }
}

void THIMP3_Info::Tags(TData& dest, std::uint16_t) {
  if (!TagAccess) {
    TagAccess = std::make_unique<TArrayAccess>();
    TagAccess->Element = this;
    TagAccess->GetItem = [](void* e, TData& index, TData& item) {
      const auto* self = static_cast<THIMP3_Info*>(e);
      const std::int32_t i = ToIndex(index);
      // The negative test must precede the cast, which would turn -1 into a huge index.
      if (!self->FTags || i < 0 || static_cast<std::size_t>(i) >= self->FTags->size()) return false;
      item = TextData((*self->FTags)[static_cast<std::size_t>(i)]);
      return true;
    };
    TagAccess->Count = [](void* e) -> std::int32_t {
      const auto* self = static_cast<THIMP3_Info*>(e);
      return self->FTags ? static_cast<std::int32_t>(self->FTags->size()) : 0;
    };
  }
  dest = ArrayData(TagAccess.get());
}
