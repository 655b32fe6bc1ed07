#pragma once
#include <cstdint>

#include "runtime/element.h"

// Turns a number into its decimal text (Mode 0, the one mode this program uses), optionally
// padded on the left to a width.
// Threads: every point on the caller's thread (also a worker: the disturbance hand-off's); onText fires on it.
class THIConvertor : public TElement {
 public:
  // Mode 0: n := Number (fallback 0, so an unlinked point takes the event value); s := the decimal
  // text of n; with PadChar set, its first character goes in front until s is Width characters
  // long; chains onText with s. Other modes convert nothing and send nothing.
  void doConvert(TData& value, std::uint16_t index);

  std::int32_t Mode = 0;
  std::int32_t Width = 0;
  ByteString PadChar;
  TEventLink Number;
  TEventLink onText;

 private:
  // The left fill: s with PadChar's first character put in front until it is Width characters long.
  ByteString fillLeft(const ByteString& s) const;
};
