#pragma once
#include <cstdint>

#include "runtime/element.h"

// Answers Reply when the incoming value equals Key (compared in the incoming value's kind),
// and passes anything else on unchanged.
class THICase : public TElement {
 public:
  // Takes the event value; equal to Key: fires onMatch with a copy of Reply; otherwise fires
  // onOther with the value as it came in.
  void doCheck(TData& value, std::uint16_t index);

  TData Reply;
  TData Key;
  TEventLink onMatch;
  TEventLink onOther;
};
