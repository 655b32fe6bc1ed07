#pragma once
// Song files made in the tests: ID3v1 tails, ID3v2.2 to 2.4 tags with every text encoding, and a
// few MPEG audio frame headers to stand for the music.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tag_fixtures {

using Bytes = std::vector<std::uint8_t>;

// A folder of its own for one test, removed with the object.
class TempFolder {
 public:
  TempFolder() {
    path_ = std::filesystem::temp_directory_path() / ("mirelvaxto-tags-" + std::to_string(::getpid()) + "-" + std::to_string(next()++));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string file(const std::string& name, const Bytes& bytes) const {
    const std::string p = (path_ / name).string();
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  std::string path(const std::string& name) const { return (path_ / name).string(); }

 private:
  static int& next() {
    static int n = 0;
    return n;
  }
  std::filesystem::path path_;
};

inline void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }
inline void appendText(Bytes& to, const std::string& s) { to.insert(to.end(), s.begin(), s.end()); }

// A 128-byte ID3v1 tag; each field zero-filled after its text.
inline Bytes id3v1(const std::string& title, const std::string& artist, const std::string& album, const std::string& year,
                   const std::string& comment, std::uint8_t genre) {
  Bytes t(128, 0);
  auto put = [&](std::size_t at, std::size_t len, const std::string& s) {
    for (std::size_t i = 0; i < len && i < s.size(); ++i) t[at + i] = static_cast<std::uint8_t>(s[i]);
  };
  put(0, 3, "TAG");
  put(3, 30, title);
  put(33, 30, artist);
  put(63, 30, album);
  put(93, 4, year);
  put(97, 30, comment);
  t[127] = genre;
  return t;
}

// MPEG-1 Layer III frames (128 kbit/s, 44100 Hz) of silence-like zero bytes.
inline Bytes mpegFrames(int count) {
  Bytes out;
  for (int i = 0; i < count; ++i) {
    Bytes frame(417, 0);
    frame[0] = 0xFF, frame[1] = 0xFB, frame[2] = 0x90, frame[3] = 0x64;
    append(out, frame);
  }
  return out;
}

// Text encodings of ID3v2 text frames.
enum class Encoding : std::uint8_t { Latin1 = 0, Utf16Bom = 1, Utf16Be = 2, Utf8 = 3 };

// UTF-8 to UTF-16 code units (the basic plane is enough here).
inline std::u16string utf16(const std::string& s) {
  std::u16string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    unsigned cp = c;
    int extra = 0;
    if (c >= 0xE0) cp = c & 0x0F, extra = 2;
    else if (c >= 0xC0) cp = c & 0x1F, extra = 1;
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
    out.push_back(static_cast<char16_t>(cp));
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

// The payload of a text frame: the encoding byte and the text. Latin-1 takes its text as the
// Latin-1 bytes of a UTF-8 string.
inline Bytes textPayload(Encoding e, const std::string& utf8) {
  Bytes p{static_cast<std::uint8_t>(e)};
  switch (e) {
    case Encoding::Latin1:
      for (char16_t u : utf16(utf8)) p.push_back(static_cast<std::uint8_t>(u));
      break;
    case Encoding::Utf8: appendText(p, utf8); break;
    case Encoding::Utf16Bom:
      p.push_back(0xFF), p.push_back(0xFE);
      for (char16_t u : utf16(utf8)) p.push_back(static_cast<std::uint8_t>(u & 0xFF)), p.push_back(static_cast<std::uint8_t>(u >> 8));
      break;
    case Encoding::Utf16Be:
      for (char16_t u : utf16(utf8)) p.push_back(static_cast<std::uint8_t>(u >> 8)), p.push_back(static_cast<std::uint8_t>(u & 0xFF));
      break;
  }
  return p;
}

// A COMM frame's payload: encoding, language "eng", an empty description (its terminator, one
// zero byte or two in UTF-16), the text.
inline Bytes commentPayload(Encoding e, const std::string& utf8) {
  const bool wide = e == Encoding::Utf16Bom || e == Encoding::Utf16Be;
  Bytes p{static_cast<std::uint8_t>(e), 'e', 'n', 'g'};
  if (e == Encoding::Utf16Bom) p.push_back(0xFF), p.push_back(0xFE);
  p.push_back(0);
  if (wide) p.push_back(0);
  const Bytes text = textPayload(e, utf8);
  p.insert(p.end(), text.begin() + 1, text.end());
  return p;
}

inline void sizeBytes(Bytes& out, std::uint32_t n, bool syncsafe, int width = 4) {
  for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(syncsafe ? (n >> (7 * i)) & 0x7F : (n >> (8 * i)) & 0xFF));
}

struct Frame {
  std::string id;
  Bytes payload;
};

// An ID3v2 tag of the given major version (2, 3 or 4) holding the frames; `claimedSize`, when
// not 0, is written in the header instead of the true size.
inline Bytes id3v2(int version, const std::vector<Frame>& frames, std::uint32_t claimedSize = 0) {
  Bytes body;
  for (const Frame& f : frames) {
    appendText(body, f.id);
    if (version == 2) {
      sizeBytes(body, static_cast<std::uint32_t>(f.payload.size()), false, 3);
    } else {
      sizeBytes(body, static_cast<std::uint32_t>(f.payload.size()), version == 4);
      body.push_back(0), body.push_back(0);
    }
    append(body, f.payload);
  }
  Bytes tag{'I', 'D', '3', static_cast<std::uint8_t>(version), 0, 0};
  sizeBytes(tag, claimedSize ? claimedSize : static_cast<std::uint32_t>(body.size()), true);
  append(tag, body);
  return tag;
}

}  // namespace tag_fixtures
