#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

// Resource types, numbered as the program's resource compiler numbered them.
enum ResourceType : int {
  kResourceBitmap = 2,
  kResourceIconGroup = 14,
  kResourceData = 100,
};

struct ResourceEntry {
  const char* name;
  int type;
  const std::uint8_t* data;
  std::size_t size;
};

// Makes a table of resources reachable by name; the program installs its embedded table at start.
// A later call replaces the table.
void installResources(std::span<const ResourceEntry> table);

// The bytes of the resource of the given type and name; empty when there is none.
std::span<const std::uint8_t> findResource(std::string_view name, int type);

}  // namespace platform
