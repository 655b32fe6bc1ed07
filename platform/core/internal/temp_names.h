#pragma once
// The random part of temporary file names (after the process id and the underscore) comes from
// the kernel's random source. Tests replace that source to know the names ahead and place entries
// (symbolic links, other files) under them.
#include "platform/core/internal/only_platform.h"

#include <functional>
#include <string>

namespace platform {

// Replaces the source of the random part; an empty function puts the random source back.
void setTempNameSource(std::function<std::string()> source);

}  // namespace platform
