/*
 * Each non-empty text is one counted block that copies share; an empty text is a null rep_ and
 * allocates nothing.
 */
#include "runtime/byte_string.h"

#include <cstring>
#include <new>

ByteString::ByteString(std::string_view s) {
  if (s.empty()) return;
  void* mem = ::operator new(sizeof(Rep) + s.size() + 1);
  rep_ = new (mem) Rep{1, s.size()};
  std::memcpy(rep_->bytes(), s.data(), s.size());
  rep_->bytes()[s.size()] = '\0';
}

ByteString& ByteString::operator=(const ByteString& o) noexcept {
  // Retaining first keeps the block alive when both sides share it, as in self-assignment.
  o.retain();
  release();
  rep_ = o.rep_;
  return *this;
}

ByteString& ByteString::operator=(ByteString&& o) noexcept {
  if (this != &o) {
    release();
    rep_ = o.rep_;
    o.rep_ = nullptr;
  }
  return *this;
}

void ByteString::release() noexcept {
  // fetch_sub returns the old count, so 1 means the last holder.
  if (rep_ && rep_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    rep_->~Rep();
    ::operator delete(rep_);
  }
  rep_ = nullptr;
}
