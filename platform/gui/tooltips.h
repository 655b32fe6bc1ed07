#pragma once
#include <string>
#include <string_view>

#include "platform/gui/window.h"

// The shared tooltip manager: plain (not balloon) tips in their own small window, shown when the
// mouse has rested over a control for the show delay (movement before that starts the wait
// again), hidden after the stay time, when the mouse leaves or presses, or when the control
// hides. They show whether or not the control's form is active, take the text literally (no
// accelerator marks, no markup), have no margin and do not follow the mouse.
namespace platform {

struct TooltipSettings {
  std::string fontName = "Tahoma";  // through mapFontFamily
  int pointSize = 8;
  int showDelayMs = 500;
  int stayMs = 5000;
};

class TooltipManager {
 public:
  void setSettings(const TooltipSettings& settings);
  const TooltipSettings& settings() const;

  // Gives the window a tooltip; an empty text removes it.
  void addTool(Window& window, std::string_view utf8);
  void removeTool(Handle handle);
  bool hasTool(Handle handle) const;

  // The tooltip on screen now: whether one shows, for which window, with which text.
  bool isShown() const;
  Handle shownFor() const;
  std::string shownText() const;
  // Hides a shown tooltip and stops any wait.
  void hide();
};

TooltipManager& tooltips();

}  // namespace platform
