#include "runtime/view_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/core/resources.h"

std::size_t ViewStream::read(void* buffer, std::size_t n) {
  const std::size_t count = std::min(n, bytes_.size() - pos_);
  if (count) std::memcpy(buffer, bytes_.data() + pos_, count);
  pos_ += count;
  // What lies well behind the position is given back; the last stretch once the end is read. A
  // read maps the pages around the one it touches, so pages just behind it would come back.
  constexpr std::size_t kBehind = 256 * 1024;
  const std::size_t upTo = pos_ == bytes_.size() ? pos_ : (pos_ > kBehind ? pos_ - kBehind : 0);
  if (upTo > released_) {
    platform::releaseFilePages(bytes_.subspan(released_, upTo - released_));
    released_ = upTo;
  }
  return count;
}

void ViewStream::seek(std::int64_t position) {
  pos_ = static_cast<std::size_t>(std::clamp<std::int64_t>(position, 0, size()));
  released_ = std::min(released_, pos_);
}

std::unique_ptr<ViewStream> ResourceViewStream(std::string_view name) {
  return std::make_unique<ViewStream>(platform::findResource(name, platform::kResourceData));
}
