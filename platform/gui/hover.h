#pragma once
#include <functional>

#include "platform/gui/window.h"

namespace platform {

// Reports the mouse entering (true) and leaving (false) a window. A new handler replaces the
// previous one; an empty handler stops the reports.
void setOnHover(Window& window, std::function<void(bool inside)> handler);

}  // namespace platform
