#pragma once
#include <cstdint>

#include "platform/gui/window.h"
#include "runtime/runtime.h"

// The tooltip manager the controls get their tooltips from. One shared instance serves the whole
// program (shared(), made before any scheme is built): "Tahoma" 8 pt regular in the system's
// tooltip colours, shown after 500 ms of hovering, for 5000 ms; plain tips without margin that
// show also over an inactive window and take "&" literally; no tracking.
class THIHintManager : public TElement {
 public:
  THIHintManager();

  static THIHintManager& shared();

  ByteString FontName = "Tahoma";
  std::int32_t FontSize = 8;
  std::int32_t InitialDelay = 500;
  std::int32_t AutoPopDelay = 5000;

  // Gives a control its tooltip with this manager's settings.
  void addTool(platform::Window& window, const ByteString& text);
};
