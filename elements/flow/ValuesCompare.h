#pragma once
#include <cstdint>
#include <string_view>

#include "runtime/data.h"

// The comparison behind the if-else and case kinds. The kind of a decides how the two values are
// compared; b is converted to that kind (ToInteger, ToText or ToReal).
//
// Relations: 0 equal, 1 less, 2 greater, 3 less or equal, 4 greater or equal, 5 not equal.
// - a empty: true exactly when b is empty too, whatever the relation code.
// - a integer or real: the numeric relation; a code above 5 gives false.
// - a string: 0 and 5 compare the bytes exactly, case included. 1 to 4 order the texts byte by
//   byte with the ASCII letters a-z folded to upper case and every other byte taken as its
//   unsigned value (Cyrillic letters included, whatever their encoding), up to the end of b:
//   the first differing byte decides; where a runs out first it reads as a zero byte, so "ab" <
//   "ABC"; bytes of a past the end of b are not looked at, so "abc" against "AB" is equal for 1 to
//   4 ("abc" <= "AB" and "abc" >= "AB" both hold). A code above 5 gives false.
// - a of any other kind (stream, bitmap, array, no value): false.
bool ValuesCompare(const TData& a, const TData& b, int relation);

// The ordering of strings used by relations 1 to 4, up to the end of b: negative, zero or positive.
int CompareTextFolded(std::string_view a, std::string_view b);
