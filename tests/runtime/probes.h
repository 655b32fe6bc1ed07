#pragma once
// Small elements that the runtime tests wire into schemes to see what travels along links.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace probes {

// What one call of a work point received.
struct Call {
  std::uint8_t kind;
  std::int32_t n;
  std::string text;
  std::uint16_t index;
};

// Records every value it gets; optionally passes the value on by chaining.
class Recorder : public TElement {
 public:
  void doIn(TData& v, std::uint16_t i) {
    calls.push_back({v.Kind, v.Int, v.Text.str(), i});
    if (consume) v.Kind = kNone;
  }
  std::vector<Call> calls;
  bool consume = false;
};

// Adds one to the integer it gets and passes it on as its last act (a chain).
class Increment : public TElement {
 public:
  void doIn(TData& v, std::uint16_t) { ChainInteger(v, onOut, v.Int + 1); }
  TEventLink onOut;
};

// Answers reads with a set value.
class Source : public TElement {
 public:
  explicit Source(TData answer = TData{}) : answer(answer) {}
  void Value(TData& dest, std::uint16_t) { dest = answer; }
  TData answer;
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
