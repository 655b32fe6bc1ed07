/*
 * Keeps an on/off state with its value. doToggle makes the change and fires the events; doTurnOn
 * and doTurnOff call it only when the state differs, so a repeated request fires nothing.
 */
#include "elements/flow/THISwitch.h"

#include "runtime/fire.h"
#include "runtime/read.h"

void THISwitch::setInitiallyOff(std::uint8_t flag) {
  State = flag == 0 ? 1 : 0;
  Current = State == 1 ? FOnValue : FOffValue;
}

void THISwitch::doToggle(TData& value, std::uint16_t) {
  State = static_cast<std::uint8_t>(1 - State);
  // Kept locally, since an onChanged handler may change State.
  const bool on = State == 1;
  if (on)
    ReadValue(value, OnValue, &FOnValue, Current);
  else
    ReadValue(value, OffValue, &FOffValue, Current);
  value = Current;
  FireEvent(onChanged, value);
  ChainValue(value, on ? onTurnedOn : onTurnedOff, Current);
}

void THISwitch::doTurnOn(TData& value, std::uint16_t index) {
  if (State == 0) doToggle(value, index);
}

void THISwitch::doTurnOff(TData& value, std::uint16_t index) {
  if (State == 1) doToggle(value, index);
}
