#pragma once
#include <span>

#include "platform/core/resources.h"

namespace resources {
// The table of every file embedded in the executable.
std::span<const platform::ResourceEntry> embeddedResources();
}
