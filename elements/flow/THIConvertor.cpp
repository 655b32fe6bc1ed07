#include "elements/flow/THIConvertor.h"

#include <algorithm>
#include <string>

#include "platform/core/text_codec.h"
#include "runtime/convert.h"
#include "runtime/fire.h"
#include "runtime/read.h"

namespace {
// Bytes of the first character of a UTF-8 text (1 for a byte that does not start a valid sequence).
std::size_t firstCharacterLength(std::string_view s) { return std::max<std::size_t>(1, platform::utf8SequenceLength(s, 0)); }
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
