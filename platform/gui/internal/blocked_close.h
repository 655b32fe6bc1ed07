#pragma once
// Closes asked of forms that a modal box blocks.
#include "platform/core/internal/only_platform.h"

namespace platform {

// While a modal box (a message box, the file dialog) is up, Qt drops the window manager's close of
// every window the box blocks: a person who closes the control window then would see nothing
// happen. Installed once on X11 (nothing elsewhere): such a close answers the box as its Escape
// key would and then closes the form as the person asked.
void installBlockedCloseFilter();

}  // namespace platform
