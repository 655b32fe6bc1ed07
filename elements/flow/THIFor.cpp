#include "elements/flow/THIFor.h"

#include "runtime/fire.h"
#include "runtime/read.h"
#include "runtime/wrap32.h"

void THIFor::doLoop(TData& value, std::uint16_t) {
  if (KeepValue == 0) value = TData{};
  Stop = 0;
  FIndex = ReadInteger(value, From, FFrom);
  // The bound and each next index are worked out in 64 bits: a range that ends at the largest or
  // smallest 32-bit number still ends, instead of wrapping round and running for ever.
  std::int64_t last = ReadInteger(value, To, FTo);
  if (Increment > 0) {
    if (ToIncluded == 0) last -= 1;
    while (FIndex <= last) {
      FireInteger(onStep, FIndex);
      if (Stop) break;
      const std::int64_t next = static_cast<std::int64_t>(FIndex) + Increment;
      FIndex = Wrap32(next);
      if (next > last) break;
    }
  } else if (Increment < 0) {
    if (ToIncluded == 0) last += 1;
    while (FIndex >= last) {
      FireInteger(onStep, FIndex);
      if (Stop) break;
      const std::int64_t next = static_cast<std::int64_t>(FIndex) + Increment;
      FIndex = Wrap32(next);
      if (next < last) break;
    }
  }
  if (Stop && ReportBreak)
    ChainEmpty(value, onBroken);
  else
    ChainInteger(value, onDone, FIndex);
}

void THIFor::doBreak(TData&, std::uint16_t) { Stop = 1; }

void THIFor::Index(TData& dest, std::uint16_t) { dest = IntData(FIndex); }
