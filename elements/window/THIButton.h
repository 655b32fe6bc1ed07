#pragma once
#include <cstdint>

#include "elements/window/THIWin.h"
#include "platform/gui/controls.h"

// A push button; its caption wraps over several lines when it does not fit. A press fires onClick
// with Data.
class THIButton : public THIWin {
 public:
  explicit THIButton(platform::Window* parent);

  ByteString Caption;
  std::uint8_t DefaultBtn = 0;  // 1: Enter in the form presses it
  std::uint8_t Flat = 0;
  TData Data;
  TEventLink onClick;

  // Makes the button (with its caption), then the base set-up.
  void setup() override;

  platform::Button* button() const { return static_cast<platform::Button*>(control_.get()); }
};
