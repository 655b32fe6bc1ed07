#pragma once
#include <cstdint>

#include "runtime/element.h"

// Routes a value to one of several channels chosen by a number.
class THIIndexToChanel : public TElement {
 public:
  // Sizes onChannel to n channels.
  void setChannels(std::int32_t n);

  // i := Index (fallback 0: unlinked, the event value is the index and is consumed); then
  // v := Value (fallback the Value property, else what is left of the event value); the event
  // value becomes v and goes on to onChannel i after this call. An i out of range sends nothing.
  void doRoute(TData& value, std::uint16_t index);

  TData FValue;
  TEventLink Value;
  TEventLink Index;
  TLinkArray onChannel;
};
