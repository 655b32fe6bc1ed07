#pragma once
#include <cstdint>

#include "runtime/element.h"

// Answers reads from one of several sources, chosen by number.
class THIGetIndexData : public TElement {
 public:
  // Sizes Source to n data points and clears the selection.
  void setSources(std::uint16_t n);

  // Selects source ToInteger(event value), or none when out of range; chains onSelected with
  // the number given, in range or not.
  void doSelect(TData& value, std::uint16_t index);
  // Var point: empty with no selection; otherwise what the selected source answers ("no value"
  // when that source is unlinked, so the reader falls back to its own default).
  void Selected(TData& dest, std::uint16_t index);

  std::int32_t FSelected = 0;  // -1 = none; setSources clears it
  TEventLink onSelected;
  TLinkArray Source;
};
