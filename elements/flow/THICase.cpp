/*
 * Compares the event value with Key, after copying it so that onOther can send the original.
 */
#include "elements/flow/THICase.h"

#include "elements/flow/ValuesCompare.h"
#include "runtime/fire.h"
#include "runtime/read.h"

void THICase::doCheck(TData& value, std::uint16_t) {
  TData kept = value;
  TData v;
  TakeEventValue(value, v);
  if (ValuesCompare(v, Key, 0))
    FireValue(onMatch, Reply);
  else
    FireEvent(onOther, kept);
}
