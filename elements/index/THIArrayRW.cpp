/*
 * The array's own GetItem fills Item, and a copy travels on as the event value.
 */
#include "elements/index/THIArrayRW.h"

#include "runtime/fire.h"
#include "runtime/read.h"

void THIArrayRW::doRead(TData& value, std::uint16_t) {
  TArrayAccess* a = ReadArray(Array);
  if (!a) return;
  TData idx;
  ReadValue(value, Index, &FIndex, idx);
  if (!a->GetItem(a->Element, idx, Item)) return;
  value = CopyData(Item);
  MarkChained(value, onItem);
}
