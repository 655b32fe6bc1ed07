/*
 * Looks the name up among the data resources and builds a MemoryStream from the result.
 */
#include "runtime/resource_stream.h"

#include "platform/core/resources.h"
#include "platform/core/stream.h"

std::unique_ptr<platform::MemoryStream> LoadResourceStream(std::string_view name) {
  return std::make_unique<platform::MemoryStream>(platform::findResource(name, platform::kResourceData));
}
