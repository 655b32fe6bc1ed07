/*
 * Forwards reads to one of several linked sources; doSelect sets the selection that Selected
 * consults later.
 */
#include "elements/index/THIGetIndexData.h"

#include "runtime/convert.h"
#include "runtime/fire.h"
#include "runtime/read.h"

void THIGetIndexData::setSources(std::uint16_t n) {
  Source.resize(n);
  FSelected = -1;
}

void THIGetIndexData::doSelect(TData& value, std::uint16_t) {
  const std::int32_t i = ToInteger(value);
  FSelected = i >= 0 && static_cast<std::size_t>(i) < Source.size() ? i : -1;
  ChainInteger(value, onSelected, i);
}

void THIGetIndexData::Selected(TData& dest, std::uint16_t) {
  // The upper bound is checked again here because FSelected starts at 0 while Source may still be
  // empty.
  if (FSelected < 0 || static_cast<std::size_t>(FSelected) >= Source.size()) {
    dest = TData{};
    return;
  }
  ForwardRead(dest, Source[static_cast<std::size_t>(FSelected)]);
}
