#pragma once
#include <cstdint>

#include "runtime/element.h"

// A two-state switch that sends its on or off value whenever it changes.
class THISwitch : public TElement {
 public:
  // State := on unless flag is set; Current := the value of that state. Set OnValue and
  // OffValue first.
  void setInitiallyOff(std::uint8_t flag);

  // Flips the state; Current := the new state's value (its data point when linked, else its
  // property when set, else the event value); fires onChanged with the event value holding
  // Current, then chains onTurnedOn or onTurnedOff with Current.
  void doToggle(TData& value, std::uint16_t index);
  // doToggle when off / when on; nothing otherwise.
  void doTurnOn(TData& value, std::uint16_t index);
  void doTurnOff(TData& value, std::uint16_t index);

  std::uint8_t State = 0;  // 1 on, 0 off
  TData Current;
  TData FOnValue;
  TData FOffValue;
  TEventLink OffValue;
  TEventLink OnValue;
  TEventLink onTurnedOff;
  TEventLink onTurnedOn;
  TEventLink onChanged;
};
