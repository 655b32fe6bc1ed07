/*
 * Lower-cases a copy of the text, lets its prefix pick base and sign, then has one digit loop
 * accept or reject the rest as a whole.
 */
#include "elements/window/edit_number.h"

#include <string>

namespace {

std::optional<std::uint32_t> digits(std::string_view s, unsigned base) {
  // This is what rejects a bare "$", "0x", "+" or "-".
  if (s.empty()) return std::nullopt;
  std::uint32_t v = 0;
  for (char c : s) {
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else return std::nullopt;
    v = v * base + d;  // wraps around, as the value is kept in 32 bits
  }
  return v;
}

}  // namespace

std::optional<std::int32_t> ParseEditNumber(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const std::string_view v(s);
  std::optional<std::uint32_t> n;
  bool negate = false;
  if (!v.empty() && v[0] == '$') n = digits(v.substr(1), 16);
  else if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
    negate = v[0] == '-';
    n = digits(v.substr(1), 10);
  } else if (v.substr(0, 2) == "0x") n = digits(v.substr(2), 16);
  else n = digits(v, 10);
  if (!n) return std::nullopt;
  // Negating while unsigned avoids signed overflow: "-2147483648" yields the lowest integer, and
  // "4294967295" comes out as -1.
  return static_cast<std::int32_t>(negate ? 0u - *n : *n);
}
