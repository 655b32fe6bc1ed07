#pragma once
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

// An immutable, reference-counted byte string: the text of a value. Copies share the bytes;
// only making a new non-empty text allocates. Texts are UTF-8 or, for bytes read from files,
// whatever the file held.
class ByteString {
 public:
  ByteString() = default;
  ByteString(std::string_view s);  // NOLINT: implicit on purpose, texts come from literals everywhere
  ByteString(const char* s) : ByteString(std::string_view(s)) {}
  ByteString(const std::string& s) : ByteString(std::string_view(s)) {}
  ByteString(const ByteString& o) noexcept : rep_(o.rep_) { retain(); }
  ByteString(ByteString&& o) noexcept : rep_(o.rep_) { o.rep_ = nullptr; }
  ByteString& operator=(const ByteString& o) noexcept;
  ByteString& operator=(ByteString&& o) noexcept;
  ~ByteString() { release(); }

  std::string_view view() const { return rep_ ? std::string_view(rep_->bytes(), rep_->size) : std::string_view(); }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
  const char* data() const { return rep_ ? rep_->bytes() : ""; }
  std::size_t size() const { return rep_ ? rep_->size : 0; }
  bool empty() const { return size() == 0; }
  char operator[](std::size_t i) const { return rep_->bytes()[i]; }

  friend bool operator==(const ByteString& a, const ByteString& b) { return a.view() == b.view(); }
  friend bool operator==(const ByteString& a, std::string_view b) { return a.view() == b; }

 private:
  // The bytes follow the header in the same allocation, with a terminating zero.
  struct Rep {
    std::atomic<int> refs;
    std::size_t size;
    char* bytes() { return reinterpret_cast<char*>(this + 1); }
  };
  void retain() const noexcept {
    if (rep_) rep_->refs.fetch_add(1, std::memory_order_relaxed);
  }
  void release() noexcept;

  Rep* rep_ = nullptr;
};
