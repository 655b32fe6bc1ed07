/*
 * Pins down how the runtime converts a value of one kind into an integer, a real, a text, an index
 * or a truth value. Most tests run a table of inputs and expected results through one conversion
 * and add the input to the failure message where that helps. The tables fix the corner cases other
 * code can lean on: ties in rounding, where a text stops being a number, 32-bit wrapping, and what
 * kinds without a number give. Separate tests cover reals and texts outside the range of the
 * target type.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "runtime/runtime.h"

namespace {

// Shared by the ToInteger and ToIndex tables; the input is a whole TData, so a row can be of any
// kind.
struct IntCase {
  TData value;
  std::int32_t expected;
};

TEST(Conversions, ToIntegerTable) {
  // Reals round to the nearest integer and ties go to the even one, so 2.5 gives 2 but 3.5 gives
  // 4. Texts give their leading signed digits and stop at the first other character. 4294967297 is
  // 2^32 + 1 and wraps to 1; 2147483648 is 2^31 and lands on the smallest 32-bit value.
  const IntCase cases[] = {
      {IntData(-17), -17},
      {RealData(2.5), 2},
      {RealData(3.5), 4},
      {RealData(-2.5), -2},
      {RealData(-3.5), -4},
      {RealData(2.4999), 2},
      {RealData(-0.4), 0},
      {TextData("+42"), 42},
      {TextData("-7x"), -7},
      {TextData(""), 0},
      {TextData("12abc"), 12},
      {TextData(" 5"), 0},  // leading blanks are not skipped
      {TextData("-"), 0},
      {TextData("4294967297"), 1},   // wraps in 32-bit arithmetic
      {TextData("2147483648"), std::numeric_limits<std::int32_t>::min()},
      {TextData("0012"), 12},
      {EmptyData(), 0},
      {StreamData(nullptr), 0},
      {BitmapData(nullptr), 0},
  };
  for (const IntCase& c : cases) EXPECT_EQ(ToInteger(c.value), c.expected) << "kind " << int(c.value.Kind) << " text '" << c.value.Text.str() << "' real " << c.value.Real;
}

struct RealCase {
  const char* text;
  double expected;
};

TEST(Conversions, TextToRealTable) {
  // Commas and blanks are skipped, so "1,5" gives 15 and "1 000" gives 1000, while a second point
  // ends the number. An exponent letter without digits is ignored: "12e" gives 12.
  const RealCase cases[] = {
      {"2.5", 2.5},     {"-2.5", -2.5},  {"1,5", 15.0},    {"1 000", 1000.0}, {"3.1.4", 3.1},
      {"1e3", 1000.0},  {"2.5E-1", 0.25}, {"abc", 0.0},     {"", 0.0},        {"+7", 7.0},
      {"-.5", -0.5},    {"0.1", 0.1},    {"12e", 12.0},    {"1.5e+2", 150.0},
  };
  for (const RealCase& c : cases) EXPECT_DOUBLE_EQ(ToReal(TextData(c.text)), c.expected) << c.text;
  EXPECT_EQ(ToReal(IntData(-3)), -3.0);
  EXPECT_EQ(ToReal(RealData(1.25)), 1.25);
  EXPECT_EQ(ToReal(EmptyData()), 0.0);
  EXPECT_EQ(ToReal(ArrayData(nullptr)), 0.0);
}

// Texts whose digits or exponent reach past a double's range: each gives a number near its own
// value, never "not a number" (zero times an overflowing power, or an overflowing mantissa
// divided by an overflowing power of ten).
TEST(Conversions, TextToRealFarOutTexts) {
  // 330 digits make both the mantissa and its power of ten overflow a double. The strings are
  // named variables because the rows keep pointers into them.
  const std::string thirds = "0." + std::string(330, '3');
  const std::string nines = std::string(400, '9');
  const std::string tinyFraction = "0." + std::string(100, '0') + std::string(300, '7');
  // Appended rather than concatenated: GCC 12 warns wrongly of bounds on operator+ of a long
  // temporary string.
  const std::string onesBelow = std::string(310, '1').append("e-400");
  // For onesBelow, 310 ones are about 1.11e309, above the range, and 1e-400 is below it, yet their
  // product of about 1.11e-91 fits.
  const RealCase cases[] = {
      {"0e400", 0.0},
      {"0.000e-99999", 0.0},
      {thirds.c_str(), 1.0 / 3.0},
      {tinyFraction.c_str(), 7.777777777777778e-101},
      {onesBelow.c_str(), 1.111111111111111e-91},
      {"1e-310", 1e-310},
      {"1.5e2", 150.0},
  };
  for (const RealCase& c : cases) {
    const double x = TextToReal(c.text);
    EXPECT_FALSE(std::isnan(x)) << c.text;
    // The tolerance is relative, so an expected 0 must be met exactly.
    EXPECT_NEAR(x, c.expected, std::fabs(c.expected) * 1e-12) << c.text;
  }
  EXPECT_EQ(TextToReal(nines), std::numeric_limits<double>::infinity());
  EXPECT_EQ(TextToReal("-" + nines), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(TextToReal("1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(TextToReal("1e-400"), 0.0);
  // The leading zeros make the mantissa 1e-331, which hardly dents an exponent of 2147483647, the
  // largest 32-bit integer; the result is still infinite.
  EXPECT_EQ(TextToReal("0." + std::string(330, '0') + "1e2147483647"), std::numeric_limits<double>::infinity());
}

struct TextCase {
  TData value;
  const char* expected;
};

TEST(Conversions, ToTextTable) {
  // Reals are written without an exponent or trailing zeros, and negative zero loses its sign. The
  // smallest integer has a row because its magnitude does not fit in 32 bits.
  const TextCase cases[] = {
      {IntData(0), "0"},
      {IntData(-123), "-123"},
      {IntData(std::numeric_limits<std::int32_t>::min()), "-2147483648"},
      {RealData(0.0), "0"},
      {RealData(-0.0), "0"},
      {RealData(1.0), "1"},
      {RealData(0.5), "0.5"},
      {RealData(-0.5), "-0.5"},
      {RealData(1.0 / 3.0), "0.333333333333333"},
      {RealData(2.0 / 3.0), "0.666666666666667"},
      {RealData(1e20), "100000000000000000000"},
      {RealData(123.456), "123.456"},
      {RealData(0.1 + 0.2), "0.3"},  // 15 significant digits hide the binary error
      {RealData(1e-5), "0.00001"},
      {RealData(-1234567.125), "-1234567.125"},
      {TextData("as is"), "as is"},
      {EmptyData(), ""},
      {StreamData(nullptr), ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(ToText(c.value).str(), c.expected);
}

TEST(Conversions, IndexTable) {
  // A text counts as an index only if it starts with a digit, so "-0" gives -1, the answer for no
  // index, while "0x" gives 0. Integers pass unchanged, even negative ones.
  const IntCase cases[] = {
      {IntData(3), 3},        {IntData(-5), -5},      {RealData(1.5), 2},     {RealData(0.5), 0},
      {TextData(""), -1},     {TextData("0"), 0},     {TextData("abc"), -1},  {TextData("007"), 7},
      {TextData("0x"), 0},    {TextData("2"), 2},     {TextData("-0"), -1},   {EmptyData(), -1},
      {StreamData(nullptr), -1},
  };
  for (const IntCase& c : cases) EXPECT_EQ(ToIndex(c.value), c.expected) << "text '" << c.value.Text.str() << "'";
}

TEST(Conversions, IsTrue) {
  // Of these values only the integer 0 is false; the real 0.0 and the text "0" are true, so truth
  // is not decided by converting to a number first.
  EXPECT_TRUE(IsTrue(EmptyData()));
  EXPECT_FALSE(IsTrue(IntData(0)));
  EXPECT_TRUE(IsTrue(IntData(-1)));
  EXPECT_TRUE(IsTrue(RealData(0.0)));
  EXPECT_TRUE(IsTrue(TextData("0")));
  EXPECT_TRUE(IsTrue(TextData("")));
}

TEST(Conversions, NonFiniteAndHugeRealsDoNotTrap) {
  // Casting a NaN or an infinity to an integer is undefined in C++, so the conversion has to give
  // 0 by a path of its own.
  EXPECT_EQ(ToInteger(RealData(std::nan(""))), 0);
  EXPECT_EQ(ToInteger(RealData(INFINITY)), 0);
  EXPECT_EQ(ToInteger(RealData(4294967296.0 + 5.0)), 5);  // wraps like 32-bit arithmetic
  EXPECT_EQ(ToText(RealData(INFINITY)).str(), "INF");
}

}  // namespace
