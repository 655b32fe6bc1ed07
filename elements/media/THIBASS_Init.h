#pragma once
#include <cstdint>

#include "runtime/element.h"

// Opens the audio output.
class THIBASS_Init : public TElement {
 public:
  // freq := Freq (fallback the Freq property); window := Window (fallback 0: unlinked, the integer
  // that came with the event; the output needs no window here, it is read for the event value's
  // sake). Opens output device Device at freq; fires onInit on success, else onError with the
  // audio module's error code. Then lets the output run, whatever the result.
  void doInit(TData& value, std::uint16_t index);

  std::int32_t Device = 0;  // -1: the default output device
  std::int32_t FFreq = 0;   // the Freq property
  std::int32_t Flags = 0;
  TEventLink Freq;
  TEventLink Window;
  TEventLink onInit;
  TEventLink onError;  // integer: the error code
};
