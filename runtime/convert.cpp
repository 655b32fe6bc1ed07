#include "runtime/convert.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/wrap32.h"

std::int32_t TextToInteger(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    negative = s[i] == '-';
    ++i;
  }
  std::uint32_t n = 0;  // wraps on overflow
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) n = n * 10u + static_cast<std::uint32_t>(s[i] - '0');
  if (negative) n = 0u - n;
  return static_cast<std::int32_t>(n);
}

namespace {

// x times 10 to the t, in steps no larger than 10^300 so that no step overflows or vanishes before
// the whole power has been applied; the steps end as soon as x is infinite or 0.
double scaleByTen(double x, std::int64_t t) {
  for (; t > 300 && std::isfinite(x); t -= 300) x *= 1e300;
  for (; t < -300 && x != 0.0; t += 300) x /= 1e300;
  if (!std::isfinite(x) || x == 0.0) return x;
  return t >= 0 ? x * std::pow(10.0, static_cast<double>(t)) : x / std::pow(10.0, static_cast<double>(-t));
}

}  // namespace

double TextToReal(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && s[i] == '-') {
    negative = true;
    ++i;
  }
  double mantissa = 0.0;
  int fractionDigits = 0;
  // Digits past what a double tells apart are not accumulated (hundreds of them would make the
  // mantissa infinite): whole-number ones still count as places, fraction ones change nothing.
  int droppedDigits = 0;
  bool inFraction = false;
  int exponent = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      if (mantissa < 1e300) {
        mantissa = mantissa * 10.0 + (c - '0');
        if (inFraction) ++fractionDigits;
      } else if (!inFraction) {
        ++droppedDigits;
      }
    } else if (c == '.') {
      if (inFraction) break;
      inFraction = true;
    } else if (c == 'e' || c == 'E') {
      exponent = TextToInteger(s.substr(i + 1));
      break;
    }
    // every other character is skipped
  }
  double x;
  if (mantissa == 0.0) {
    x = 0.0;  // whatever the exponent: zero times a power that overflows is still zero
  } else if (droppedDigits == 0 && fractionDigits <= 308 && exponent >= -308 && exponent <= 308) {
    x = fractionDigits ? mantissa / std::pow(10.0, fractionDigits) : mantissa;
    if (exponent > 0) x *= std::pow(10.0, exponent);
    if (exponent < 0) x /= std::pow(10.0, -static_cast<double>(exponent));
  } else {
    x = scaleByTen(mantissa, std::int64_t{droppedDigits} - fractionDigits + exponent);
  }
  return negative ? -x : x;
}

std::int32_t RoundToInteger(double x) {
  if (!std::isfinite(x)) return 0;
  const double r = std::nearbyint(x);  // the default rounding mode: nearest, ties to even
  if (std::fabs(r) >= 9.2e18) return 0;
  // Out of the 32-bit range the value wraps, as 32-bit arithmetic does.
  return Wrap32(static_cast<std::int64_t>(r));
}

ByteString IntegerToText(std::int32_t n) {
  char buf[16];
  const int len = std::snprintf(buf, sizeof buf, "%d", n);
  return ByteString(std::string_view(buf, static_cast<std::size_t>(len)));
}

ByteString RealToText(double x) {
  if (x == 0.0) return ByteString("0");
  if (std::isnan(x)) return ByteString("NAN");
  if (std::isinf(x)) return ByteString(x < 0 ? "-INF" : "INF");
  // 15 significant digits and the decimal exponent of the first one.
  char sci[40];
  std::snprintf(sci, sizeof sci, "%.14e", std::fabs(x));
  std::string digits;
  const char* p = sci;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  const int exp10 = std::atoi(p + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = x < 0 ? "-" : "";
  if (exp10 < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exp10 - 1), '0');
    out += digits;
  } else {
    const std::size_t intDigits = static_cast<std::size_t>(exp10) + 1;
    if (digits.size() <= intDigits) {
      out += digits;
      out.append(intDigits - digits.size(), '0');
    } else {
      out.append(digits, 0, intDigits);
      out += '.';
      out.append(digits, intDigits, std::string::npos);
    }
  }
  return ByteString(out);
}

std::int32_t ToInteger(const TData& v) {
  switch (v.Kind) {
    case kInteger: return v.Int;
    case kString: return TextToInteger(v.Text);
    case kReal: return RoundToInteger(v.Real);
    default: return 0;
  }
}

double ToReal(const TData& v) {
  switch (v.Kind) {
    case kInteger: return v.Int;
    case kString: return TextToReal(v.Text);
    case kReal: return v.Real;
    default: return 0.0;
  }
}

ByteString ToText(const TData& v) {
  switch (v.Kind) {
    case kInteger: return IntegerToText(v.Int);
    case kString: return v.Text;
    case kReal: return RealToText(v.Real);
    default: return ByteString();
  }
}

std::int32_t ToIndex(const TData& v) {
  switch (v.Kind) {
    case kInteger: return v.Int;
    case kReal: return RoundToInteger(v.Real);
    case kString: {
      const std::int32_t n = TextToInteger(v.Text);
      if (n == 0 && (v.Text.empty() || v.Text[0] != '0')) return -1;
      return n;
    }
    default: return -1;
  }
}

bool IsTrue(const TData& v) { return !(v.Kind == kInteger && v.Int == 0); }
