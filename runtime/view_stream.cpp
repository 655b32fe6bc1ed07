#include "runtime/view_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/core/resources.h"

std::size_t ViewStream::read(void* buffer, std::size_t n) {
  const std::size_t count = std::min(n, bytes_.size() - pos_);
  if (count) std::memcpy(buffer, bytes_.data() + pos_, count);
  pos_ += count;
  return count;
}

void ViewStream::seek(std::int64_t position) {
  pos_ = static_cast<std::size_t>(std::clamp<std::int64_t>(position, 0, size()));
}

std::unique_ptr<ViewStream> ResourceViewStream(std::string_view name) {
  return std::make_unique<ViewStream>(platform::findResource(name, platform::kResourceData));
}
