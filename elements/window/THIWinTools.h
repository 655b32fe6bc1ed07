#pragma once
#include <cstdint>

#include "runtime/runtime.h"

// Acts on any window given by its handle (the Handle data point, else the event value).
class THIWinTools : public TElement {
 public:
  TEventLink Handle;

  // Shows the window in its normal state.
  void doRestore(TData& value, std::uint16_t index);
  // Shows the window maximised.
  void doMaximize(TData& value, std::uint16_t index);
};
