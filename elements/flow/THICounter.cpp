#include "elements/flow/THICounter.h"

#include "runtime/fire.h"

namespace {
// 32-bit wrapping sums, done unsigned so that passing the range is defined.
std::int32_t wrappingAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t wrappingSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
}  // namespace

void THICounter::doStep(TData& value, std::uint16_t) {
  if (Downward == 0) {
    FCount = wrappingAdd(FCount, Increment);
    if (FCount > High) FCount = Low;
  } else {
    FCount = wrappingSub(FCount, Increment);
    if (FCount < Low) FCount = High;
  }
  ChainInteger(value, onCount, FCount);
}

void THICounter::doRewind(TData&, std::uint16_t) { FCount = Downward == 0 ? Low : High; }

void THICounter::Count(TData& dest, std::uint16_t) { dest = IntData(FCount); }
