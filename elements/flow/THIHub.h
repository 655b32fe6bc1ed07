#pragma once
#include <cstdint>

#include "runtime/element.h"

// Fans one event out to several outputs: every output gets its own copy of the value as it came in.
// Threads: every point on the caller's thread (also a worker: the disturbance hand-off's); onOut fires on it.
class THIHub : public TElement {
 public:
  // Sizes onOut to n outputs.
  void setOutputs(std::uint8_t n);

  // Any input (the hub may show several; they all behave alike): fires every onOut in order,
  // each with a fresh copy of the event value, which itself stays untouched.
  void doFanOut(TData& value, std::uint16_t index);

  TLinkArray onOut;
};
