#pragma once
#include <cstdint>

#include "runtime/element.h"

// Opens the recording input.
class THIBASS_RecordCenter : public TElement {
 public:
  // device := the Device property, or when it is -1: the Device data point (fallback 0: unlinked,
  // the integer that came with the event, else 0). Opens that recording device; on failure fires
  // onError with the audio module's error code. Fires onInit in every case, after a failure too.
  void doInit(TData& value, std::uint16_t index);

  std::int32_t FDevice = 0;  // the Device property
  TEventLink Device;
  TEventLink onError;  // integer: the error code
  TEventLink onInit;
};
