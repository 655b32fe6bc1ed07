#pragma once
#include <cstdint>

#include "elements/window/THIWin.h"
#include "platform/gui/controls.h"

// A check box. A click toggles it and fires onClick, then onCheck, each with the new state (1
// checked, 0 not).
class THICheckBox : public THIWin {
 public:
  explicit THICheckBox(platform::Window* parent);

  ByteString Caption;
  std::uint8_t StartChecked = 0;
  std::uint8_t Flat = 0;
  TEventLink onClick;
  TEventLink onCheck;

  void Checked(TData& dest, std::uint16_t index);

  void setup() override;

  platform::CheckBox* box() const { return static_cast<platform::CheckBox*>(control_.get()); }
};
