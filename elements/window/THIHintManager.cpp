/*
 * Hands the manager's current font and delays to the platform tooltips, then registers the tool.
 */
#include "elements/window/THIHintManager.h"

#include "platform/gui/tooltips.h"

THIHintManager::THIHintManager() = default;

THIHintManager& THIHintManager::shared() {
  // Built on the first call; later calls return the same object.
  static THIHintManager manager;
  return manager;
}

void THIHintManager::addTool(platform::Window& window, const ByteString& text) {
  platform::TooltipSettings s;
  s.fontName = FontName.str();
  s.pointSize = FontSize;
  s.showDelayMs = InitialDelay;
  s.stayMs = AutoPopDelay;
  platform::tooltips().setSettings(s);
  platform::tooltips().addTool(window, text.view());
}
