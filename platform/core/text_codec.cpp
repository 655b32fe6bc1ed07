/*
 * Tells whether bytes are well-formed UTF-8 and, when they are not, re-encodes them from CP1251.
 * One strict sequence check drives the validation, which steps from lead byte to lead byte and
 * gives up at the first bad one. The fallback maps each byte to a code point and encodes that. No
 * state is kept between calls.
 */
#include "platform/core/text_codec.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

// Code points of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char16_t, 64> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

char32_t cp1251CodePoint(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte < 0xC0) return kCp1251High[byte - 0x80];
  // For example, 0xE0 is 0x20 past 0xC0 and gives U+0430.
  return 0x0410 + (byte - 0xC0);
}

// Code points below U+10000 only: every CP1251 character is one.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // For example, byte 0x88 maps to U+20AC, which is written as E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

// The caller must keep at below bytes.size(): the first byte is read without a check.
std::size_t utf8SequenceLength(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char b = byte(at);
  if (b < 0x80) return 1;
  std::size_t length = 0;
  char32_t cp = 0, lowest = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2, cp = b & 0x1F, lowest = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3, cp = b & 0x0F, lowest = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4, cp = b & 0x07, lowest = 0x10000;
  } else {
    return 0;  // a continuation byte without a lead, or a lead that can only be overlong
  }
  if (bytes.size() - at < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(at + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(at + k) & 0x3F);
  }
  // The bit patterns alone let bad values through: E0 80 80 decodes to 0, below the 0x800 that
  // needs three bytes, and ED A0 80 decodes to the surrogate 0xD800.
  if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

bool isValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = utf8SequenceLength(bytes, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  // Two bytes per input byte is only a starting size; some characters take three and the string
  // then grows.
  out.reserve(bytes.size() * 2);
  for (char c : bytes) appendUtf8(out, cp1251CodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::string displayTextOf(std::string_view bytes) {
  // The choice covers the whole string: a single malformed byte makes even its well-formed UTF-8
  // parts read as CP1251.
  return isValidUtf8(bytes) ? std::string(bytes) : cp1251ToUtf8(bytes);
}

}  // namespace platform
