#pragma once
// The unique part of temporary file names comes from the kernel's random source. Tests replace
// that source to know the names ahead and place entries (symbolic links, other files) under them.
#include "platform/internal/only_platform.h"

#include <functional>
#include <string>

namespace platform {

// Replaces the source of the unique part; an empty function puts the random source back.
void setTempNameSource(std::function<std::string()> source);

}  // namespace platform
