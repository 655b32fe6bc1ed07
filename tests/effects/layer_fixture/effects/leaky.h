#pragma once
// A source of the effects library that reaches into the windows, the runtime and the element
// kinds: the layer check must name each of these includes.
#include <cstdint>

#include "effects/blur.h"
#include "platform/gfx/bitmap.h"
#include "platform/gui/window.h"
#include "runtime/data.h"
#include <elements/image/THIPBlur.h>
#include "../runtime/data.h"
