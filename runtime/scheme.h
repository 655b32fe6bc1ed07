#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "runtime/element.h"

// The base of every scheme class. A scheme creates its elements one by one (make), sets their
// properties, fills their links and makes the finishing calls; it frees them in exactly the
// reverse order of creation, so the form, made first, goes last.
class TScheme {
 public:
  TScheme() = default;
  TScheme(const TScheme&) = delete;
  TScheme& operator=(const TScheme&) = delete;
  virtual ~TScheme();

 protected:
  template <class T, class... Args>
  T* make(Args&&... args) {
    auto element = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = element.get();
    elements_.push_back(std::move(element));
    return raw;
  }

 private:
  std::vector<std::unique_ptr<TElement>> elements_;
};

// The one top-level scheme of the running program (set by its constructor).
extern TScheme* SchemeRoot;
