#include "elements/index/THIInsert.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/text_codec.h"
#include "runtime/fire.h"
#include "runtime/read.h"

namespace {

// Where each character of s starts: UTF-8 characters when all of s is valid UTF-8, else every
// byte (texts read from files may be in a single-byte code page).
std::vector<std::size_t> characterStarts(std::string_view s) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = platform::utf8SequenceLength(s, i);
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
