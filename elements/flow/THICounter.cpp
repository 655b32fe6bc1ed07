/*
 * Steps a count between two bounds and sends it on.
 */
#include "elements/flow/THICounter.h"

#include "runtime/fire.h"
#include "runtime/wrap32.h"

void THICounter::doStep(TData& value, std::uint16_t) {
  if (Downward == 0) {
    FCount = WrapAdd(FCount, Increment);
    // The excess is dropped: with High 9, Low 0 and Increment 4, a count of 8 gives 12, then 0.
    if (FCount > High) FCount = Low;
  } else {
    FCount = WrapSub(FCount, Increment);
    if (FCount < Low) FCount = High;
  }
  ChainInteger(value, onCount, FCount);
}

void THICounter::doRewind(TData&, std::uint16_t) { FCount = Downward == 0 ? Low : High; }

void THICounter::Count(TData& dest, std::uint16_t) { dest = IntData(FCount); }
