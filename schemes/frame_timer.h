#pragma once
#include "elements/flow/THITimer.h"
#include "elements/index/THIIndexToChanel.h"
#include "runtime/runtime.h"

// The frame clock: a timer that sends a frame event every period unless frames come from sound.
class TClassMultiElementEx_36C3F40 : public TClassMultiBase {
 public:
  // The boundary, by point.
  enum Work : std::uint16_t {
    kSetPeriod,  // doSetPeriod: the new period in ms; a new value starts the period over at once,
                 // values below the platform timer's minimum run at that minimum
    kWorkCount
  };
  enum Event : std::uint16_t {
    kFrame,  // onFrame: empty, once per tick while SoundSource is 0
    kEventCount
  };
  enum Var : std::uint16_t { kVarCount };
  enum Data : std::uint16_t {
    kSoundSource,  // 1 when frames come from sound disturbances instead
    kDataCount
  };
  static constexpr TFaceCounts kFace{kWorkCount, kEventCount, kVarCount, kDataCount};

  TClassMultiElementEx_36C3F40(THIMultiElementEx* container, platform::Window* parent, TScheme* owner);

  THITimer* FrameTimer = nullptr;
  THIIndexToChanel* SourceGate = nullptr;
};
