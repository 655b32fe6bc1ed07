#pragma once
// Counts the allocations a test makes while it holds a Counting open. Include this header in
// exactly one file of a test program: it replaces the program's global operator new and delete.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace counting_new {
inline std::atomic<bool> counting{false};
inline std::atomic<long> allocations{0};

// Counts from its making to its end.
struct Counting {
  Counting() {
    allocations = 0;
    counting = true;
  }
  ~Counting() { counting = false; }
  Counting(const Counting&) = delete;
  Counting& operator=(const Counting&) = delete;
  long count() const { return allocations.load(); }
};
}  // namespace counting_new

void* operator new(std::size_t n) {
  if (counting_new::counting) ++counting_new::allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Not inlined: seen through, a free() of what a new-expression returned reads to the compiler as
// a mismatched pair, although the replaced operator new allocates with malloc.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
