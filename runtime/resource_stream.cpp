/*
 * Looks the name up among the data resources and builds a stream, owned by the caller, from the
 * result.
 */
#include "runtime/resource_stream.h"

#include "platform/resources.h"
#include "platform/stream.h"

std::unique_ptr<platform::MemoryStream> LoadResourceStream(std::string_view name) {
  return std::make_unique<platform::MemoryStream>(platform::findResource(name, platform::kResourceData));
}
