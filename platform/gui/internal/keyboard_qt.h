#pragma once
// Qt key events as the program's virtual-key codes.
#include "platform/core/internal/only_platform.h"

#include <QKeyEvent>

namespace platform {

// The Windows virtual-key code of a key event; 0 when it has none. The keys of the main
// keyboard's digit row count by their place (the native scan code), so they are the digit keys
// on every layout, also where they type other characters (on a French layout the key of 1 types
// "&"); every other key, and every key of an event without a native scan code, by the key Qt
// reports.
int virtualKeyOf(const QKeyEvent& event);

}  // namespace platform
