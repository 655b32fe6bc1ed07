#pragma once
// Elements the runtime tests add to the shared probes: a chaining step and a double read.
#include <cstdint>

#include "runtime/runtime.h"
#include "tests/support/probes.h"

namespace probes {

// Adds one to the integer it gets and passes it on as its last act (a chain).
class Increment : public TElement {
 public:
  void doIn(TData& v, std::uint16_t) { ChainInteger(v, onOut, v.Int + 1); }
  TEventLink onOut;
};

// Reads its data point twice with ReadInteger, as two unlinked data points of one call would.
class TwoReads : public TElement {
 public:
  void doRead(TData& v, std::uint16_t) {
    first = ReadInteger(v, A, fallbackA);
    second = ReadInteger(v, B, fallbackB);
  }
  TEventLink A, B;
  std::int32_t fallbackA = 0, fallbackB = 0;
  std::int32_t first = -999, second = -999;
};

}  // namespace probes
