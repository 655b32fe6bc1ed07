#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/link.h"

// The base of every element kind: schemes own their elements through it.
class TElement {
 public:
  TElement() = default;
  TElement(const TElement&) = delete;
  TElement& operator=(const TElement&) = delete;
  virtual ~TElement() = default;
};

// Ends the program with a message naming the point index and how many points there are. A link
// made to a point that does not exist is a wiring fault, in every build: it must not write past
// the points nor land silently on another one.
[[noreturn]] void FailPointIndex(std::size_t index, std::size_t count);

// A variable number of event or data points of one kind (hub outputs, container points ...).
// Indexing past the last point fails loudly (FailPointIndex).
class TLinkArray {
 public:
  TLinkArray() = default;
  explicit TLinkArray(std::size_t count) : links_(count) {}

  void resize(std::size_t count) { links_.resize(count); }
  std::size_t size() const { return links_.size(); }
  bool empty() const { return links_.empty(); }

  TEventLink& operator[](std::size_t i) {
    if (i >= links_.size()) FailPointIndex(i, links_.size());
    return links_[i];
  }
  const TEventLink& operator[](std::size_t i) const {
    if (i >= links_.size()) FailPointIndex(i, links_.size());
    return links_[i];
  }

  auto begin() { return links_.begin(); }
  auto end() { return links_.end(); }
  auto begin() const { return links_.begin(); }
  auto end() const { return links_.end(); }

 private:
  std::vector<TEventLink> links_;
};
