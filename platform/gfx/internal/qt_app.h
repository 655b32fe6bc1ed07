#pragma once
// What the Qt application object offers right now. Fonts and screens need a GUI application;
// without one the platform answers softly.
#include "platform/core/internal/only_platform.h"

namespace platform {

bool haveGuiApplication();

}  // namespace platform
