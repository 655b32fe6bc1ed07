#pragma once
#include <cstdint>

#include "runtime/element.h"

// Fans one event out to several outputs: every output gets its own copy of the value as it came in.
class THIHub : public TElement {
 public:
  // Sizes onOut to n outputs.
  void setOutputs(std::uint8_t n);

  // Any input: fires onOut 0 .. Outputs-1 in order, each with a fresh copy of the event value,
  // which itself stays untouched.
  void doFanOut(TData& value, std::uint16_t index);

  std::uint8_t Outputs = 0;
  std::uint8_t Inputs = 0;  // how many input points the hub shows; they all behave alike
  TLinkArray onOut;
};
