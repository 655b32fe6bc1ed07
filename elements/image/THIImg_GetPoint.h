#pragma once
#include <cstdint>

#include "elements/image/THIDraw2P.h"

// Reads one pixel of the target at (X, Y) and reports it.
class THIImg_GetPoint : public THIDraw2P {
 public:
  std::uint32_t FColor = 0;  // the last colour read (var point Color), 0x00BBGGRR

  // Color := the target's pixel at (X, Y) (all 32 bits set outside the target); when the target
  // fails Color keeps its value. Fires onColor with Color as an integer in either case.
  void doGetColor(TData& value, std::uint16_t index);
  // Var point: Color as an integer.
  void Color(TData& dest, std::uint16_t index);

  TEventLink onColor;
};
