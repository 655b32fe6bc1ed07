/*
 * Passes a value to the output channel that an index picks.
 */
#include "elements/index/THIIndexToChanel.h"

#include "runtime/fire.h"
#include "runtime/read.h"

void THIIndexToChanel::setChannels(std::int32_t n) {
  onChannel.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
}

void THIIndexToChanel::doRoute(TData& value, std::uint16_t) {
  const std::int32_t i = ReadInteger(value, Index, 0);
  // Read into a separate v because value itself is the last fallback of this read.
  TData v;
  ReadValue(value, Value, &FValue, v);
  value = v;
  if (i >= 0 && static_cast<std::size_t>(i) < onChannel.size()) MarkChained(value, onChannel[i]);
}
