#pragma once
// Stands on core and gfx: allowed; a relative escape is not.
#include "platform/core/clock.h"
#include "platform/gfx/picture.h"
#include "../../runtime/link.h"
