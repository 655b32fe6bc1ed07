#pragma once
#include <cstdint>

#include "runtime/element.h"

// Keeps one value: stores what comes in (or what Input gives), restores the initial value.
class THIMemory : public TElement {
 public:
  // Initial := v, and the stored value starts as Initial.
  void setInitial(const TData& v);

  // Stored := Input's value when Input is linked, else the event value (consumed); then chains
  // onStored with a copy of Stored.
  void doStore(TData& value, std::uint16_t index);
  // Stored := Initial; chains onStored with a copy of Stored.
  void doRestore(TData& value, std::uint16_t index);
  // Var point: a copy of Stored.
  void Stored(TData& dest, std::uint16_t index);

  TData FStored;
  TData Initial;
  TEventLink onStored;
  TEventLink Input;
};
