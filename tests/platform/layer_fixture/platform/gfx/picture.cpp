// Below the windows, yet reaches up to them.
#include "platform/core/clock.h"
#include "platform/gui/window.h"
