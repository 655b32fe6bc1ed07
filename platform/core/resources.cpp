#include "platform/core/resources.h"

namespace platform {
namespace {
std::span<const ResourceEntry> g_table;
}

void installResources(std::span<const ResourceEntry> table) { g_table = table; }

std::span<const std::uint8_t> findResource(std::string_view name, int type) {
  for (const ResourceEntry& e : g_table)
    if (e.type == type && name == e.name) return {e.data, e.size};
  return {};
}

}  // namespace platform
