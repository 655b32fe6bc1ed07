#pragma once
// A resource table installed for one scope.
#include <span>

#include "platform/core/resources.h"

namespace test_support {

// Installs a resource table and, when the scope ends, puts back the table that was installed
// before: also when a failed assertion ends the test early, so no table is left pointing at bytes
// the test has freed. Tests install tables only through this class; that is how it knows the
// previous one (the platform offers no way to ask). Scopes nest: the last installed goes first.
class ScopedResources {
 public:
  explicit ScopedResources(std::span<const platform::ResourceEntry> table) : previous_(installed()) {
    install(table);
  }
  ~ScopedResources() { install(previous_); }
  ScopedResources(const ScopedResources&) = delete;
  ScopedResources& operator=(const ScopedResources&) = delete;

 private:
  static std::span<const platform::ResourceEntry>& installed() {
    static std::span<const platform::ResourceEntry> table;
    return table;
  }
  static void install(std::span<const platform::ResourceEntry> table) {
    installed() = table;
    platform::installResources(table);
  }

  std::span<const platform::ResourceEntry> previous_;
};

}  // namespace test_support
