// Shown texts: UTF-8 as it is, anything else read as CP1251.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "platform/core/text_codec.h"

namespace {

TEST(TextCodec, Utf8Validity) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain ASCII", true},
      {"Восход №5 — €", true},
      {"\xF0\x9F\x8E\xB5", true},         // a four-byte character
      {"\x80", false},                    // continuation byte without a lead
      {"\xC2", false},                    // truncated
      {"\xE2\x82", false},                // truncated
      {"\xC0\xAF", false},                // overlong
      {"\xE0\x80\xAF", false},            // overlong
      {"\xED\xA0\x80", false},            // surrogate
      {"\xF4\x90\x80\x80", false},        // above U+10FFFF
      {"\xC2\xEE\xF1\xF5\xEE\xE4", false},  // CP1251 "Восход"
  };
  for (const Case& c : cases) EXPECT_EQ(c.valid, platform::isValidUtf8(c.bytes)) << testing::PrintToString(c.bytes);
}

// Every byte of the code page against the C library's own CP1251 table.
TEST(TextCodec, Cp1251MatchesTheSystemCodePage) {
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  ASSERT_NE(reinterpret_cast<iconv_t>(-1), cd);
  for (int b = 1; b < 256; ++b) {
    if (b == 0x98) continue;  // undefined in the code page
    char in[1] = {static_cast<char>(b)};
    char out[8] = {};
    char* inp = in;
    char* outp = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    ASSERT_NE(static_cast<std::size_t>(-1), iconv(cd, &inp, &inLeft, &outp, &outLeft)) << b;
    EXPECT_EQ(std::string(out, outp), platform::cp1251ToUtf8(std::string(1, static_cast<char>(b)))) << "byte " << b;
  }
  iconv_close(cd);
  EXPECT_EQ("\xEF\xBF\xBD", platform::cp1251ToUtf8("\x98"));
}

TEST(TextCodec, DisplayTextDecodesOnlyWhatIsNotUtf8) {
  EXPECT_EQ("Восход над озером", platform::displayTextOf("\xC2\xEE\xF1\xF5\xEE\xE4 \xED\xE0\xE4 \xEE\xE7\xE5\xF0\xEE\xEC"));
  EXPECT_EQ("Восход", platform::displayTextOf("Восход"));
  EXPECT_EQ("Ш", platform::displayTextOf("\xD0\xA8"));
  // One stray byte makes the whole text CP1251: the bytes of "Ш" then read as two letters.
  EXPECT_EQ("РЁА", platform::displayTextOf("\xD0\xA8\xC0"));
  EXPECT_EQ("abc", platform::displayTextOf("abc"));
}

}  // namespace
