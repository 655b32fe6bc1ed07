#pragma once
// What the Qt application object offers right now. Fonts and screens need a GUI application,
// widgets (dialogs among them) a widget application; without one the platform answers softly.
#include "platform/internal/only_platform.h"

namespace platform {

bool haveGuiApplication();
bool haveWidgetApplication();

}  // namespace platform
