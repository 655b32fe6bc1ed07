#include "elements/flow/THIConvertor.h"

#include <string>

#include "runtime/convert.h"
#include "runtime/fire.h"
#include "runtime/read.h"

namespace {
// Bytes of the first character of a UTF-8 text (1 for a byte that does not start a valid sequence).
std::size_t firstCharacterLength(std::string_view s) {
  const auto lead = static_cast<unsigned char>(s[0]);
  std::size_t n = 1;
  if (lead >= 0xC2 && lead <= 0xDF) n = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) n = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) n = 4;
  if (n > s.size()) return 1;
  for (std::size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 1;
  return n;
}
}  // namespace

ByteString THIConvertor::fillLeft(const ByteString& s) const {
  if (PadChar.empty()) return s;
  const std::string_view pad = PadChar.view().substr(0, firstCharacterLength(PadChar.view()));
  // The text of a number is all ASCII: one byte per character.
  std::int64_t characters = static_cast<std::int64_t>(s.size());
  std::string out;
  for (; characters < Width; ++characters) out += pad;
  out += s.view();
  return ByteString(out);
}

void THIConvertor::doConvert(TData& value, std::uint16_t) {
  if (Mode != 0) return;
  const std::int32_t n = ReadInteger(value, Number, 0);
  ChainText(value, onText, fillLeft(IntegerToText(n)));
}
