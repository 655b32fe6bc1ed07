/*
 * Runs two tables of cases: ValuesCompare, where the left value's kind picks the comparison and
 * the right value is converted to suit it, and CompareTextFolded, the text ordering, called
 * directly. The first table states the yes or no answer for a numbered relation; the second states
 * the sign of the ordering. Text rows in the first table show the ordering's effects through
 * relations 1 to 4, so a change to the folding or to the end-of-text rule can fail both tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "elements/flow/ValuesCompare.h"
#include "runtime/runtime.h"
#include "tests/support/probes.h"

namespace {

// The sides are not interchangeable. Integer 12 equals text "12abc" because the text is converted
// to an integer; with the text on the left, "12abc" would be compared exactly with "12" and
// differ.
struct CompareCase {
  const char* what;
  TData a;
  TData b;
  // Codes 0 to 5 mean =, <, >, <=, >= and <>. The table also passes 6 and 200, and expects false
  // for them even when both sides are equal.
  int relation;
  bool expected;
};

// The pointer carries no length, so a text made here ends at its first zero byte.
TData Str(const char* s) { return TextData(s); }

// Relation 5 is not simply the opposite of 0: an empty left side against integer 3, or a stream
// against an integer, is expected to give false under <> as well.
const CompareCase kCases[] = {
    // The empty left side: true exactly when the right side is empty too, whatever the relation.
    {"empty = empty", EmptyData(), EmptyData(), 0, true},
    {"empty, relation 2, empty", EmptyData(), EmptyData(), 2, true},
    {"empty, relation 5, empty", EmptyData(), EmptyData(), 5, true},
    {"empty vs integer 0", EmptyData(), IntData(0), 0, false},
    {"empty vs empty text", EmptyData(), Str(""), 0, false},
    {"empty, relation 5, integer", EmptyData(), IntData(3), 5, false},

    // Integers: b converted with ToInteger.
    {"int 3 = int 3", IntData(3), IntData(3), 0, true},
    {"int -3 < int 0", IntData(-3), IntData(0), 1, true},
    {"int 3 > int 2", IntData(3), IntData(2), 2, true},
    {"int 3 <= int 3", IntData(3), IntData(3), 3, true},
    {"int 2 >= int 3", IntData(2), IntData(3), 4, false},
    {"int 2 <> int 3", IntData(2), IntData(3), 5, true},
    {"int 5 = text 5", IntData(5), Str("5"), 0, true},
    {"int 12 = text 12abc", IntData(12), Str("12abc"), 0, true},
    {"int 2 = real 2.5 (ties to even)", IntData(2), RealData(2.5), 0, true},
    {"int 4 = real 3.5", IntData(4), RealData(3.5), 0, true},
    {"int 0 = empty", IntData(0), EmptyData(), 0, true},
    {"int min < int max", IntData(INT32_MIN), IntData(INT32_MAX), 1, true},
    {"int, relation 6", IntData(1), IntData(1), 6, false},

    // Reals: b converted with ToReal.
    {"real 2.5 = text 2.5", RealData(2.5), Str("2.5"), 0, true},
    {"real 2.5 > int 2", RealData(2.5), IntData(2), 2, true},
    {"real 0.1 < real 0.2", RealData(0.1), RealData(0.2), 1, true},
    {"real 1 <> real 1", RealData(1.0), RealData(1.0), 5, false},
    {"real -1 <= empty (0.0)", RealData(-1.0), EmptyData(), 3, true},
    {"real, relation 200", RealData(1.0), RealData(1.0), 200, false},

    // Strings: 0 and 5 exact, 1 to 4 with a-z folded.
    {"abc < ABD (case folded)", Str("abc"), Str("ABD"), 1, true},
    {"abc = ABC is exact", Str("abc"), Str("ABC"), 0, false},
    {"abc <> ABC is exact", Str("abc"), Str("ABC"), 5, true},
    {"abc <= ABC (equal when folded)", Str("abc"), Str("ABC"), 3, true},
    {"abc >= ABC (equal when folded)", Str("abc"), Str("ABC"), 4, true},
    {"abc < ABC is false", Str("abc"), Str("ABC"), 1, false},
    {"abc = abc", Str("abc"), Str("abc"), 0, true},
    {"text 5 = int 5", Str("5"), IntData(5), 0, true},
    {"text 05 <> int 5", Str("05"), IntData(5), 5, true},
    {"text 1 = real 1.0", Str("1"), RealData(1.0), 0, true},
    {"text 10 < text 9 (bytes, not numbers)", Str("10"), Str("9"), 1, true},
    // The ordering walks to the end of b: a shorter a is the lesser, the rest of a longer a is
    // not looked at.
    {"ab < ABC (a runs out first)", Str("ab"), Str("ABC"), 1, true},
    {"abc > AB is false (equal up to the end of b)", Str("abc"), Str("AB"), 2, false},
    {"abc <= AB", Str("abc"), Str("AB"), 3, true},
    {"abc >= AB", Str("abc"), Str("AB"), 4, true},
    {"abc < AB is false", Str("abc"), Str("AB"), 1, false},
    {"abc = AB is exact (false)", Str("abc"), Str("AB"), 0, false},
    {"text a <= empty text", Str("a"), Str(""), 3, true},
    {"empty text < a", Str(""), Str("a"), 1, true},
    {"empty text = empty value", Str(""), EmptyData(), 0, true},
    // Only a-z are folded: the bytes between Z and a keep their places.
    {"_ > Z (0x5F > 0x5A)", Str("_"), Str("Z"), 2, true},
    {"_ > a (a folds to 0x41)", Str("_"), Str("a"), 2, true},
    // Bytes above 0x7F are unsigned and not folded (UTF-8 Cyrillic: a = D0 B0, A = D0 90, ya = D1 8F).
    {"Cyrillic a < ya", Str("\xD0\xB0"), Str("\xD1\x8F"), 1, true},
    {"Cyrillic a > A (not folded)", Str("\xD0\xB0"), Str("\xD0\x90"), 2, true},
    {"Cyrillic a <> A", Str("\xD0\xB0"), Str("\xD0\x90"), 5, true},
    {"byte E0 > z (unsigned)", Str("\xE0"), Str("z"), 2, true},
    {"string, relation 6", Str("a"), Str("a"), 6, false},

    // Other kinds never compare.
    {"array = array", ArrayData(nullptr), ArrayData(nullptr), 0, false},
    {"stream <> int", StreamData(nullptr), IntData(1), 5, false},
    {"no value = no value", [] { TData d; d.Kind = kNoValue; return d; }(), EmptyData(), 0, false},
};

TEST(ValuesCompare, FollowsTheKindOfTheLeftSide) {
  for (const CompareCase& c : kCases) {
    // EXPECT rather than ASSERT lets the loop go on, so one run reports each failing row.
    EXPECT_EQ(ValuesCompare(c.a, c.b, c.relation), c.expected)
        << c.what << " (" << probes::Show(c.a) << ", " << probes::Show(c.b) << ", relation " << c.relation << ")";
  }
}

// A result of 0 does not mean equal texts, and swapping the arguments need not flip the sign:
// "abc" against "AB" gives 0, while "AB" against "abc" gives -1. The ordering is therefore unfit
// as a sort comparison.
TEST(ValuesCompare, TextOrderingFoldsOnlyAsciiLettersAndStopsAtTheEndOfB) {
  using namespace std::string_view_literals;
  struct Case {
    const char* what;
    // Views keep the length, so "\0"sv is a one-byte text. A plain literal would be cut to an
    // empty one, and its row would still expect 0 but no longer test the zero byte.
    std::string_view a, b;
    int order;  // the sign expected
  };
  // Several rows sit at the borders of the folding. 'z' becomes 0x5A, below '_' at 0x5F, though
  // unfolded 0x7A would be above it. '{' is 0x7B, just past 'z'; folded by mistake to 0x5B it
  // would drop below '`' at 0x60 and turn the sign. In the unsigned row the first letters tie,
  // then 255 beats 127; as a signed byte 0xFF would be -1 and lose.
  const Case cases[] = {
      {"both empty", "", "", 0},
      {"b empty: nothing is looked at", "abc", "", 0},
      {"a runs out: a zero byte, below any letter", "", "a", -1},
      {"a runs out where b holds a zero byte", "", "\0"sv, 0},
      {"a runs out first", "ab", "ABC", -1},
      {"a past the end of b is not looked at", "abc", "AB", 0},
      {"lower against upper case", "a", "A", 0},
      {"upper against lower case", "A", "a", 0},
      {"the first differing byte decides", "abc", "ABD", -1},
      {"letters in order", "b", "A", 1},
      {"digits in order", "0", "9", -1},
      {"'Z' above 'a' once folded", "Z", "a", 1},
      {"'z' folds to 'Z', below '_'", "z", "_", -1},
      {"'[' above 'a', which folds to 'A'", "[", "a", 1},
      {"'`' and '{' are no letters", "`", "{", -1},
      {"bytes compare unsigned", "a\xFF", "A\x7F", 1},
      {"UTF-8 Cyrillic is not folded", "\xD0\xB0", "\xD0\x90", 1},
      {"a byte above 127 is above every letter", "\xD0\x90", "z", 1},
  };
  for (const Case& c : cases) {
    const int got = CompareTextFolded(c.a, c.b);
    // Reduces the result to -1, 0 or 1, so its size is free: 5 gives 1 - 0 = 1, and -3 gives 0 - 1
    // = -1.
    EXPECT_EQ((got > 0) - (got < 0), c.order) << c.what;
  }
}

}  // namespace
