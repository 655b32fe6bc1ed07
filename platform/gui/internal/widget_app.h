#pragma once
// Whether a widget application runs: dialogs need one; without it they answer softly.
#include "platform/core/internal/only_platform.h"

namespace platform {

bool haveWidgetApplication();

}  // namespace platform
