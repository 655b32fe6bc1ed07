#pragma once
#include <cstdint>

#include "runtime/runtime.h"

// Tells whether one key is down, as the program last saw it in its own key events (not the live
// hardware state: a key pressed while none of the program's windows has the focus is not seen).
class THIKeyboard : public TElement {
 public:
  // Reads Key (fallback the Key property), stores that key's state in State and chains onState
  // with 1 when the state's top bit is set (the key is down), else 0.
  void doCheck(TData& value, std::uint16_t index);

  std::int32_t FKey = 0;     // virtual-key code, the fallback of the Key data point
  std::uint16_t State = 0;   // the state read last, top bit (0x8000) set while down
  TEventLink Key;
  TEventLink onState;
};
