#pragma once
// Every header of the platform's internal/ folders includes this first. They expose Qt or the
// pixel layouts, so only the platform's libraries and the tests that drive its Qt side may use
// them: those targets link mirel_platform_inside (or mirel_platform_internal), which defines the
// macro below. Anything else stops here.
#ifndef MIRELVAXTO_PLATFORM_INTERNAL
#error "the internal/ headers belong to the platform layer; use the public headers of platform/"
#endif
