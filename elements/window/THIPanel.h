#pragma once
#include <cstdint>

#include "elements/window/THIWin.h"
#include "platform/gui/controls.h"

// A panel other controls sit on. Its frame, from the outside in: the outer bevel, a border of
// BorderWidth pixels in the panel colour, the inner bevel; each bevel 0 none, 1 lowered, 2 raised,
// BevelWidth pixels wide. The caption is centred.
class THIPanel : public THIWin {
 public:
  explicit THIPanel(platform::Window* parent);

  ByteString Caption;
  std::uint8_t BevelOuter = 0;
  std::uint8_t BevelInner = 0;
  std::int32_t BevelWidth = 1;
  std::int32_t BorderWidth = 0;
  TEventLink onClick;

  // Makes the panel, then the base set-up.
  void setup() override;

  platform::Panel* panel() const { return static_cast<platform::Panel*>(control_.get()); }
};
