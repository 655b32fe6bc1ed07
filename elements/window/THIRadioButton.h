#pragma once
#include <cstdint>

#include "elements/window/THIWin.h"
#include "platform/gui/controls.h"

// A radio button. All radio buttons with the same parent window form one group: a click selects
// this one, clears the others and fires onClick with the empty value.
class THIRadioButton : public THIWin {
 public:
  explicit THIRadioButton(platform::Window* parent);

  ByteString Caption;
  std::uint8_t StartChecked = 0;
  TEventLink onClick;

  void Checked(TData& dest, std::uint16_t index);

  void setup() override;

  platform::RadioButton* radio() const { return static_cast<platform::RadioButton*>(control_.get()); }
};
