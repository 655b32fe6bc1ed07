#pragma once
#include "elements/flow/THISwitch.h"
#include "elements/flow/THITimer.h"
#include "elements/index/THIIndexToChanel.h"
#include "elements/window/THIKeyboard.h"
#include "runtime/runtime.h"

// The hide key: once a second the digit key 1 is polled; when it is down, 100 ms later the
// opacity switch flips and sends 255 (first) or 0. A key held down flips it once per poll.
class TClassMultiElementEx_36C3D30 : public TClassMultiBase {
 public:
  // The boundary, by point: one event point only.
  enum Work : std::uint16_t { kWorkCount };
  enum Event : std::uint16_t {
    kOpacity,  // onOpacity: 255 or 0
    kEventCount
  };
  enum Var : std::uint16_t { kVarCount };
  enum Data : std::uint16_t { kDataCount };
  static constexpr TFaceCounts kFace{kWorkCount, kEventCount, kVarCount, kDataCount};

  TClassMultiElementEx_36C3D30(THIMultiElementEx* container, platform::Window* parent, TScheme* owner);

  THITimer* KeyPoll = nullptr;
  THIKeyboard* HideKey = nullptr;
  THIIndexToChanel* KeyGate = nullptr;
  THITimer* ToggleDelay = nullptr;
  THISwitch* OpacitySwitch = nullptr;
};
