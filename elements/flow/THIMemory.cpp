/*
 * Holds one value that can be replaced or set back to its initial one.
 */
#include "elements/flow/THIMemory.h"

#include "runtime/fire.h"
#include "runtime/read.h"

void THIMemory::setInitial(const TData& v) {
  Initial = v;
  FStored = Initial;
}

void THIMemory::doStore(TData& value, std::uint16_t) {
  // FStored is updated before onStored fires, so a handler reading Stored gets the new value.
  ReadValue(value, Input, nullptr, FStored);
  ChainValue(value, onStored, FStored);
}

void THIMemory::doRestore(TData& value, std::uint16_t) {
  FStored = Initial;
  ChainValue(value, onStored, FStored);
}

void THIMemory::Stored(TData& dest, std::uint16_t) { dest = FStored; }
