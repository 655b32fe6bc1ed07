#pragma once
// The Qt widget behind a window, for the program entry and for tests that drive real widgets.
// Element code never includes this.
#include "platform/core/internal/only_platform.h"

#include <QWidget>

#include "platform/gui/internal/window_core.h"
#include "platform/gui/window.h"

namespace platform {

inline QWidget* qtWidget(const Window& window) { return widgetOf(&window); }
inline QWidget* qtWidget(Handle handle) {
  Window* w = findWindow(handle);
  return w ? qtWidget(*w) : nullptr;
}

}  // namespace platform
