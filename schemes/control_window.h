#pragma once
#include "elements/window/THIMainForm.h"
#include "runtime/runtime.h"

// The top-level scheme: the control window ("Окно контроля и отладки"), the program's main
// window. It starts invisible (opacity 0) and closing it ends the program.
class TClassMainForm_1F68B90 : public TScheme {
 public:
  TClassMainForm_1F68B90();

  THIMainForm* ControlWindow = nullptr;
};
