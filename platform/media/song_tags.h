#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Reading the tags of a song file.
namespace platform {

// The last 128 bytes of a file, where an ID3v1 tag sits. False (tail untouched) when the name
// cannot be opened, names no regular file (a directory, a named pipe, a device: it is opened
// without blocking and its type checked before anything is read) or the file is shorter than
// 128 bytes.
bool readFileTail128(const std::string& path, std::array<char, 128>& tail);

// The fields of an ID3v2 tag that an ID3v1 tag also has, as UTF-8 texts (empty when the tag
// lacks the field). `genre` is the ID3v1 genre number the tag names (by number or by one of the
// ID3v1 genre names), else 255.
struct SongTags {
  std::string title;
  std::string artist;
  std::string album;
  std::string year;
  std::string comment;
  int genre = 255;
};

// The ID3v2 tag (versions 2.2 to 2.4, every text encoding) at the start of a song file, parsed by
// FFmpeg's MP3 reader. Only the tag and the first audio frame are looked at: nothing is decoded,
// and reading stops after the size the tag's header gives plus 64 KiB, or at kTagReadLimit, so a
// tag whose sizes lie cannot make it read on. nullopt when the data does not begin with an ID3v2
// tag, or FFmpeg finds no MP3 audio after it (a tag alone is no song); a file must be a regular
// file.
inline constexpr std::size_t kTagReadLimit = std::size_t{64} << 20;
std::optional<SongTags> readId3v2Tags(const std::string& path);
std::optional<SongTags> readId3v2Tags(std::span<const std::uint8_t> bytes);

// The ID3v1 genre number of a genre text: "(n)" or "n" with n from 0 to 255, or one of the
// ID3v1 genre names (as FFmpeg spells them, case ignored); 255 otherwise.
int genreNumber(const std::string& text);

}  // namespace platform
