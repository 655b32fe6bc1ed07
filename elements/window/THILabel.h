#pragma once
#include <cstdint>

#include "elements/window/THIWin.h"
#include "platform/gui/controls.h"

// A text label: left-aligned, sized to its text when AutoSize is set (the position stays).
class THILabel : public THIWin {
 public:
  explicit THILabel(platform::Window* parent);

  ByteString Caption;
  std::uint8_t AutoSize = 1;
  TEventLink onClick;

  void setup() override;

  platform::Label* label() const { return static_cast<platform::Label*>(control_.get()); }
};
