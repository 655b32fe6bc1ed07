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

// Gives the memory pages holding `bytes` back to the system when they lie in a read-only
// part of the program's file (the embedded media): read once, to write a file, they need not stay
// in the program's memory, and read again they come back from the file. Bytes anywhere else are
// left alone.
void releaseFilePages(std::span<const std::uint8_t> bytes);

}  // namespace platform
