#pragma once
#include <cstdint>

#include "runtime/element.h"

// Tests Left against Right with one of the relations of ValuesCompare and passes the incoming
// value on to onYes or onNo.
class THIIf_else : public TElement {
 public:
  // The values of Relation, as ValuesCompare numbers them.
  enum : std::uint8_t { kEqual = 0, kLess = 1, kGreater = 2, kLessOrEqual = 3, kGreaterOrEqual = 4, kNotEqual = 5 };

  // Keeps a copy of the incoming value, reads Left (fallback LeftDefault), then Right (fallback
  // RightDefault), compares and chains onYes or onNo with the kept copy. With both data points
  // unlinked and LeftDefault empty, the incoming value is the left side.
  void doTest(TData& value, std::uint16_t index);

  std::uint8_t Relation = 0;
  TData LeftDefault;
  TData RightDefault;
  TEventLink Right;
  TEventLink Left;
  TEventLink onYes;
  TEventLink onNo;
};
