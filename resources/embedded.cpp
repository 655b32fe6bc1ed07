#include "resources/embedded.h"

namespace resources {
std::span<const platform::ResourceEntry> embeddedResources() { return {}; }
}
