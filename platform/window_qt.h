#pragma once
// The Qt widget behind a window, for the program entry and for tests that drive real widgets.
// Element code never includes this.
#include <QWidget>

#include "platform/window.h"
#include "platform/window_impl.h"

namespace platform {

inline QWidget* qtWidget(const Window& window) { return window.impl()->widget.data(); }
inline QWidget* qtWidget(Handle handle) {
  Window* w = findWindow(handle);
  return w ? qtWidget(*w) : nullptr;
}

}  // namespace platform
