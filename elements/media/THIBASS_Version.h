#pragma once
#include <cstdint>

#include "runtime/element.h"

// Checks that the audio module speaks the interface generation the sound elements were made for.
class THIBASS_Version : public TElement {
 public:
  // The high 16 bits of the module's version: 0x0204 fires onMatch, anything else onMismatch.
  void doCheck(TData& value, std::uint16_t index);

  static constexpr std::uint32_t kGeneration = 0x0204;
  TEventLink onMatch;
  TEventLink onMismatch;
};
