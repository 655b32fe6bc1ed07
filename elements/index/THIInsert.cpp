#include "elements/index/THIInsert.h"

#include <string>
#include <string_view>
#include <vector>

#include "runtime/fire.h"
#include "runtime/read.h"

namespace {

// Length of the UTF-8 sequence that starts at s[i], or 0 when none valid starts there
// (overlong forms, surrogates and code points past U+10FFFF are not valid).
std::size_t sequenceLength(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t n;
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  return n;
}

// Where each character of s starts: UTF-8 characters when all of s is valid UTF-8, else every
// byte (texts read from files may be in a single-byte code page).
std::vector<std::size_t> characterStarts(std::string_view s) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = sequenceLength(s, i);
    if (n == 0) {
      starts.clear();
      for (std::size_t k = 0; k < s.size(); ++k) starts.push_back(k);
      return starts;
    }
    starts.push_back(i);
    i += n;
  }
  return starts;
}

}  // namespace

void THIInsert::doInsert(TData& value, std::uint16_t) {
  const ByteString s = ReadText(value, Text, FText);
  if (s.empty()) return;
  const ByteString p = ReadText(value, Piece, FPiece);
  std::int64_t pos = ReadInteger(value, Position, FPosition);

  const std::vector<std::size_t> starts = characterStarts(s.view());
  const auto length = static_cast<std::int64_t>(starts.size());
  if (FromEnd == 1) pos = length - pos + 2;

  if (p.empty()) {
    ChainText(value, onResult, s);
    return;
  }
  std::size_t at;
  if (pos <= 1)
    at = 0;
  else if (pos > length)
    at = s.size();
  else
    at = starts[static_cast<std::size_t>(pos - 1)];
  std::string out(s.view().substr(0, at));
  out += p.view();
  out += s.view().substr(at);
  ChainText(value, onResult, ByteString(out));
}
