// Beside the pictures: audio may not include them, internal or not, nor the runtime.
#include "platform/audio/mixer.h"
#include "platform/gfx/internal/pixels.h"
#include "runtime/link.h"
