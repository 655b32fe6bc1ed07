// The value conversions on values made from arbitrary bytes: the bytes as a text, their first four
// as an integer, their first eight as a real, their first as a kind code. Nothing may fail or be
// undefined; numbers come back from their own texts; each conversion of a value agrees with the
// piece it is made of.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/convert.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void integerCases(std::int32_t n) {
  const ByteString text = IntegerToText(n);
  check(TextToInteger(text) == n);
  check(TextToReal(text) == static_cast<double>(n));
  check(ToInteger(IntData(n)) == n && ToReal(IntData(n)) == static_cast<double>(n) && ToIndex(IntData(n)) == n);
  check(ToText(IntData(n)) == text);
  check(ToIndex(TextData(text)) == n);
  check(IsTrue(IntData(n)) == (n != 0));
}

void realCases(double x) {
  const std::int32_t rounded = RoundToInteger(x);
  check(ToInteger(RealData(x)) == rounded && ToIndex(RealData(x)) == rounded);
  check(ToReal(RealData(x)) == x || std::isnan(x));
  const ByteString text = RealToText(x);
  check(ToText(RealData(x)) == text);
  check(IsTrue(RealData(x)));
  if (!std::isfinite(x)) return;

  if (std::fabs(x) < 2147483647.0) {
    check(std::fabs(static_cast<double>(rounded) - x) <= 0.5);
    if (std::fabs(static_cast<double>(rounded) - x) == 0.5) check(rounded % 2 == 0);
  }
  // Plain decimal: digits, at most one point, no trailing zero after it and no trailing point.
  const std::string_view t = text;
  check(!t.empty());
  const std::size_t point = t.find('.');
  check(point == std::string_view::npos || (t.find('.', point + 1) == std::string_view::npos && t.back() != '.' && t.back() != '0'));
  for (std::size_t i = 0; i < t.size(); ++i) check((t[i] >= '0' && t[i] <= '9') || t[i] == '.' || (i == 0 && t[i] == '-'));
  // Fifteen significant digits read back: the same number within their rounding.
  const double back = TextToReal(text);
  if (x == 0.0) check(back == 0.0);
  else if (std::fabs(x) >= 1e-290 && std::fabs(x) <= 1e300) check(std::fabs(back - x) <= 1e-13 * std::fabs(x));
}

void textCases(std::string_view s) {
  const TData v = TextData(ByteString(s));
  const std::int32_t n = TextToInteger(s);
  check(ToInteger(v) == n);
  const double x = TextToReal(s);
  check(!std::isnan(x));
  check(ToReal(v) == x || std::isnan(x));
  check(ToText(v) == s);
  check(IsTrue(v));
  const std::int32_t index = ToIndex(v);
  check(index == n || (index == -1 && n == 0 && (s.empty() || s[0] != '0')));
  // The integer stops at the first character that is not a digit.
  check(TextToInteger(std::string(s) + "x") == n);
  (void)RealToText(x);
}

void otherKindCases(std::uint8_t kind) {
  if (kind == kInteger || kind == kString || kind == kReal) return;
  TData v;
  v.Kind = kind;
  check(ToInteger(v) == 0 && ToReal(v) == 0.0 && ToText(v).empty() && ToIndex(v) == -1 && IsTrue(v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t front[8] = {};
  std::memcpy(front, data, size < sizeof front ? size : sizeof front);
  std::int32_t n;
  double x;
  std::memcpy(&n, front, sizeof n);
  std::memcpy(&x, front, sizeof x);
  integerCases(n);
  realCases(x);
  textCases(std::string_view(reinterpret_cast<const char*>(data), size));
  otherKindCases(front[0]);
  return 0;
}
