#pragma once
// Whether a window manager places the program's top-level windows.
#include "platform/core/internal/only_platform.h"

namespace platform {

// True when something honours the states a form asks for (maximised, full screen): on X11 a
// window manager that announces itself (the root window's _NET_SUPPORTING_WM_CHECK names a window
// that names itself), on Wayland the compositor. False on a bare X server and on Qt's offscreen
// and minimal platforms, where a form places itself. Asked anew at each call: a window manager
// may start or end while the program runs.
bool windowManagerRuns();

}  // namespace platform
