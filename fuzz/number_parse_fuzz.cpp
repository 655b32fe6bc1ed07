// The number edit's parse on arbitrary text. Whatever parses must come back the same from its own
// decimal text, parse the same in any letter case, and take one more digit as the 32-bit
// arithmetic does (one place up in its base, wrapped).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "elements/window/edit_number.h"

namespace {

std::string withCase(std::string_view s, bool upper) {
  std::string out(s);
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int32_t> n = ParseEditNumber(text);

  if (ParseEditNumber(withCase(text, true)) != n || ParseEditNumber(withCase(text, false)) != n) __builtin_trap();
  if (!n) return 0;

  if (ParseEditNumber(std::to_string(*n)) != n) __builtin_trap();

  const std::string lower = withCase(text, false);
  const bool hex = lower.starts_with('$') || lower.starts_with("0x");
  const std::uint32_t base = hex ? 16 : 10;
  const auto shifted = static_cast<std::int32_t>(static_cast<std::uint32_t>(*n) * base);
  if (ParseEditNumber(lower + "0") != shifted) __builtin_trap();
  return 0;
}
