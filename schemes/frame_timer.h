#pragma once
#include "elements/flow/THITimer.h"
#include "elements/index/THIIndexToChanel.h"
#include "runtime/runtime.h"

// The frame clock: a timer that sends a frame event every period unless frames come from sound.
// Boundary:
//   work 0 doSetPeriod (the new period in ms; a new value starts the period over at once, values
//   below the platform timer's minimum run at that minimum);
//   event 0 onFrame (empty, once per tick while SoundSource is 0);
//   data 0 SoundSource (1 when frames come from sound disturbances instead).
class TClassMultiElementEx_36C3F40 : public TClassMultiBase {
 public:
  TClassMultiElementEx_36C3F40(THIMultiElementEx* container, platform::Window* parent, TScheme* owner);

  THITimer* FrameTimer = nullptr;
  THIIndexToChanel* SourceGate = nullptr;
};
