#pragma once
#include <cstdint>

#include "runtime/element.h"

// Counts up or down by Increment between Low and High; passing a bound wraps to the other bound.
// Threads: every point on the caller's thread (also a worker: the disturbance hand-off's); onCount fires on it.
class THICounter : public TElement {
 public:
  // Up: Count += Increment, above High gives Low. Down (Downward set): Count -= Increment, below
  // Low gives High. Then chains onCount with Count. Arithmetic is 32-bit and wraps.
  void doStep(TData& value, std::uint16_t index);
  // Count := Low when counting up, High when counting down; nothing fires.
  void doRewind(TData& value, std::uint16_t index);
  // Var point: the integer Count.
  void Count(TData& dest, std::uint16_t index);

  std::int32_t FCount = 0;  // the scheme's value is the start count
  std::int32_t Low = 0;
  std::int32_t High = 0;
  std::int32_t Increment = 0;
  std::uint8_t Downward = 0;
  TEventLink onCount;
};
