#pragma once
// Every header of platform/internal/ includes this first. They expose Qt or the pixel layouts, so
// only the platform library and the tests that drive its Qt side may use them: those targets link
// mirel_platform_internal, which defines the macro below. Anything else stops here.
#ifndef MIRELVAXTO_PLATFORM_INTERNAL
#error "platform/internal/ belongs to the platform layer; use the headers in platform/"
#endif
