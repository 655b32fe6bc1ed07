#pragma once
#include <cstdint>

#include "runtime/element.h"

// Turns the input that was called into its number.
class THIChanelToIndex : public TElement {
 public:
  // Input k: keeps the value in Last; chains onIndex with the integer k.
  void doIn(TData& value, std::uint16_t index);

  TData Last;
  TEventLink onIndex;
};
