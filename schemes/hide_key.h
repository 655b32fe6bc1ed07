#pragma once
#include "elements/flow/THISwitch.h"
#include "elements/flow/THITimer.h"
#include "elements/index/THIIndexToChanel.h"
#include "elements/window/THIKeyboard.h"
#include "runtime/runtime.h"

// The hide key: once a second the digit key 1 is polled; when it is down, 100 ms later the
// opacity switch flips and sends 255 (first) or 0. A key held down flips it once per poll.
// Boundary: event 0 onOpacity (255 or 0); no work, var or data points.
class TClassMultiElementEx_36C3D30 : public TClassMultiBase {
 public:
  TClassMultiElementEx_36C3D30(THIMultiElementEx* container, platform::Window* parent, TScheme* owner);

  THITimer* KeyPoll = nullptr;
  THIKeyboard* HideKey = nullptr;
  THIIndexToChanel* KeyGate = nullptr;
  THITimer* ToggleDelay = nullptr;
  THISwitch* OpacitySwitch = nullptr;
};
