#pragma once
#include <cstdint>

#include "runtime/element.h"

// Runs a counted loop: onStep for every index from From to To, then onDone (or onBroken).
class THIFor : public TElement {
 public:
  // Empties the event value unless KeepValue is set; reads From, then To; fires onStep with
  // every index in the range (To itself when ToIncluded is set), stepping by Increment, until the
  // range ends or doBreak is called; then chains onBroken (after a break, with ReportBreak set)
  // or onDone with the index where the loop stopped.
  void doLoop(TData& value, std::uint16_t index);
  // Leaves the running loop after the step in progress.
  void doBreak(TData& value, std::uint16_t index);
  // Var point: the integer Index.
  void Index(TData& dest, std::uint16_t index);

  std::int32_t FIndex = 0;
  std::uint8_t Stop = 0;
  std::int32_t FFrom = 0;
  std::int32_t FTo = 0;
  std::int32_t Increment = 0;
  std::uint8_t ToIncluded = 0;
  std::uint8_t KeepValue = 0;
  std::uint8_t ReportBreak = 0;
  TEventLink To;
  TEventLink From;
  TEventLink onStep;
  TEventLink onDone;
  TEventLink onBroken;
};
